import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/plugins": one search over two tabs, the installed plugins (under
// a status filter, each with its menu) and the catalogue (under category
// chips, each package with Install). Uninstalling asks first, Cancel focused.
FocusScope {
    id: screen
    objectName: "adminPluginsScreen"

    property var route: null
    property int tab: 0

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminPluginsScreenModel {
        id: pageModel
        onUninstallAsked: confirmDialog.open()
    }
    readonly property AdminPluginsScreenModel pluginsModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)

    // The menu follows the tile's row: a reloaded list shows in it at once.
    function openMenu(tile) {
        menu.tile = tile
        menu.open()
    }
    
    Item {
        id: searchRow
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        height: search.height
        AdminTextField {
            id: search
            objectName: "adminPluginsSearch"
            anchors { left: parent.left; right: clearButton.visible ? clearButton.left : parent.right; rightMargin: clearButton.visible ? 8 : 0 }
            focus: true
            label: L10n.tr.search
            hint: L10n.tr.adminSearchPlugins
            suffixText: ""
            onTextChanged: pageModel.query = text
            KeyNavigation.right: clearButton.visible ? clearButton : null
            KeyNavigation.down: screen.tab === 0 ? installedTab : catalogTab
        }
        AdminPanelButton {
            id: clearButton
            objectName: "adminPluginsSearchClear"
            visible: search.text !== ""
            anchors { right: parent.right; verticalCenter: search.verticalCenter }
            icon: "close"
            accessibleName: L10n.tr.cancel
            KeyNavigation.left: search
            KeyNavigation.down: screen.tab === 0 ? installedTab : catalogTab
            onPressed: { search.text = ""; search.forceActiveFocus() }
        }
        SfSymbol {
            visible: !clearButton.visible
            anchors { right: parent.right; rightMargin: 16; verticalCenter: search.verticalCenter }
            icon: "search"
            size: 20
            color: screen.muted
        }
    }

    Row {
        id: tabs
        anchors { left: parent.left; right: parent.right; top: searchRow.bottom; topMargin: 12; leftMargin: 16; rightMargin: 16 }
        spacing: 8
        Accessible.role: Accessible.PageTabList
        AdminPanelButton {
            id: installedTab
            objectName: "adminPluginsTab_installed"
            text: L10n.tr.adminPluginsInstalled
            filled: screen.tab === 0
            Accessible.role: Accessible.PageTab
            KeyNavigation.up: search
            KeyNavigation.right: catalogTab
            KeyNavigation.down: installedPage.entry()
            onPressed: screen.tab = 0
        }
        AdminPanelButton {
            id: catalogTab
            objectName: "adminPluginsTab_catalog"
            text: L10n.tr.adminPluginsCatalog
            filled: screen.tab === 1
            Accessible.role: Accessible.PageTab
            KeyNavigation.up: search
            KeyNavigation.left: installedTab
            KeyNavigation.down: catalogPage.entry()
            onPressed: screen.tab = 1
        }
    }

    // ---- the installed plugins ----
    FocusScope {
        id: installedPage
        objectName: "adminPluginsInstalledPage"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; topMargin: 12 }
        visible: screen.tab === 0
        function entry() { return filterBar }

        BusyIndicator { anchors.centerIn: parent; visible: pageModel.installedLoading; running: visible }
        Column {
            objectName: "adminPluginsInstalledFailed"
            visible: pageModel.installedFailed
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: L10n.tr.format("adminPluginsLoadFailed", [pageModel.installedError])
                color: FocusTheme.onSurface
                font.pixelSize: 16
                wrapMode: Text.WordWrap
            }
            AdminPanelButton {
                objectName: "adminPluginsInstalledRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.tr.retry
                KeyNavigation.up: installedTab
                onPressed: pageModel.retryInstalled()
            }
        }
        Rectangle {
            id: filterBar
            objectName: "adminPluginsFilter"
            visible: !pageModel.installedLoading && !pageModel.installedFailed
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
            height: 44
            radius: FocusTheme.cornerRadius(12)
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus) segments.itemAt(pageModel.filter === AdminPluginsScreenModel.All ? 0
                                                                  : pageModel.filter === AdminPluginsScreenModel.Active ? 1 : 2).forceActiveFocus()
            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    id: segments
                    model: [
                        { label: L10n.tr.all, value: AdminPluginsScreenModel.All, name: "all" },
                        { label: L10n.tr.adminPluginsActive, value: AdminPluginsScreenModel.Active, name: "active" },
                        { label: L10n.tr.adminPluginsRestartRequired, value: AdminPluginsScreenModel.Restart, name: "restart" }
                    ]
                    delegate: FilterSegment {
                        required property var modelData
                        required property int index
                        objectName: "adminPluginsFilter_" + modelData.name
                        width: (filterBar.width - 4) / 3
                        text: modelData.label
                        selected: pageModel.filter === modelData.value
                        KeyNavigation.up: installedTab
                        KeyNavigation.down: installedList
                        KeyNavigation.left: index > 0 ? segments.itemAt(index - 1) : null
                        KeyNavigation.right: index < 2 ? segments.itemAt(index + 1) : null
                        onPressed: pageModel.filter = modelData.value
                    }
                }
            }
        }
        ListView {
            id: installedList
            objectName: "adminPluginsInstalledList"
            visible: filterBar.visible
            anchors { left: parent.left; right: parent.right; top: filterBar.bottom; bottom: parent.bottom; topMargin: 8 }
            clip: true
            spacing: 2
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 80
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.installed
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminPluginsInstalled
            delegate: AdminInstalledPluginTile {
                id: tileDelegate
                width: ListView.view.width - 32
                focus: ListView.isCurrentItem
                onOpenRequested: AppRouter.push(Destinations.adminPlugin(model.pluginId))
                onMenuRequested: screen.openMenu(tileDelegate)
            }
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    filterBar.forceActiveFocus()
                else
                    decrementCurrentIndex()
            }
        }
        Text {
            objectName: "adminPluginsInstalledEmpty"
            anchors.centerIn: installedList
            visible: pageModel.installedEmptyText !== ""
            textFormat: Text.PlainText
            text: pageModel.installedEmptyText
            color: screen.muted
            font.pixelSize: 16
        }
    }

    // ---- the catalogue ----
    FocusScope {
        id: catalogPage
        objectName: "adminPluginsCatalogPage"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; topMargin: 12 }
        visible: screen.tab === 1
        function entry() { return chips.visible ? chips : catalogList }

        BusyIndicator { anchors.centerIn: parent; visible: pageModel.catalogLoading; running: visible }
        Column {
            objectName: "adminPluginsCatalogFailed"
            visible: pageModel.catalogFailed
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: L10n.tr.format("adminPluginsLoadFailed", [pageModel.catalogError])
                color: FocusTheme.onSurface
                font.pixelSize: 16
                wrapMode: Text.WordWrap
            }
            AdminPanelButton {
                objectName: "adminPluginsCatalogRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.tr.retry
                KeyNavigation.up: catalogTab
                onPressed: pageModel.retryCatalog()
            }
        }
        ListView {
            id: chips
            objectName: "adminPluginsCategories"
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
            height: visible ? 40 : 0
            visible: !pageModel.catalogLoading && !pageModel.catalogFailed && pageModel.categories.length > 0
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            keyNavigationEnabled: true
            model: [""].concat(pageModel.categories)
            KeyNavigation.up: catalogTab
            KeyNavigation.down: catalogList
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.all
            delegate: AdminPanelButton {
                required property string modelData
                objectName: "adminPluginsCategory_" + (modelData === "" ? "all" : modelData)
                focus: ListView.isCurrentItem
                text: modelData === "" ? L10n.tr.all : modelData
                filled: modelData === pageModel.category
                onPressed: pageModel.chooseCategory(modelData)
            }
        }
        ListView {
            id: catalogList
            objectName: "adminPluginsCatalogList"
            visible: !pageModel.catalogLoading && !pageModel.catalogFailed
            anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom; topMargin: 8 }
            clip: true
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 80
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.catalog
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminPluginsCatalog
            delegate: AdminCatalogPackageTile {
                width: ListView.view.width - 32
                focus: ListView.isCurrentItem
                onInstallRequested: pageModel.install(index)
            }
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    (chips.visible ? chips : catalogTab).forceActiveFocus()
                else
                    decrementCurrentIndex()
            }
        }
        Text {
            objectName: "adminPluginsCatalogEmpty"
            anchors.centerIn: catalogList
            visible: pageModel.catalogEmptyText !== ""
            textFormat: Text.PlainText
            text: pageModel.catalogEmptyText
            color: screen.muted
            font.pixelSize: 16
        }
    }

    // One segment of the installed filter: its label elided to the segment.
    component FilterSegment: FocusScope {
        id: segment
        property string text
        property bool selected: false
        signal pressed()
        height: 40
        activeFocusOnTab: true
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.onPressAction: segment.pressed()
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    segment.pressed()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: FocusTheme.cornerRadius(10)
            color: segment.selected ? FocusTheme.accent : "transparent"
        }
        FocusRing { anchors.fill: parent; focused: segment.activeFocus; radius: 10; ringColor: segment.selected ? FocusTheme.onSurface : FocusTheme.resolveColor(undefined) }
        Text {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: segment.text
            elide: Text.ElideRight
            color: segment.selected ? FocusTheme.surface : FocusTheme.onSurface
            font.pixelSize: 14
            font.weight: segment.selected ? Font.Bold : Font.DemiBold
        }
        MouseArea { anchors.fill: parent; onClicked: segment.pressed() }
    }

    AdminPluginActionsMenu {
        id: menu
        property AdminInstalledPluginTile tile: null
        readonly property int row: tile ? tile.index : -1
        title: tile ? tile.model.name : ""
        toggleLabel: tile ? tile.model.toggleLabel : ""
        updateLabel: tile ? tile.model.updateLabel : ""
        canUninstall: tile ? tile.model.canUninstall : false
        onToggleChosen: pageModel.toggle(row)
        onUpdateChosen: pageModel.installUpdate(row)
        onUninstallChosen: pageModel.requestUninstall(row)
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminPluginsConfirm"
        title: L10n.tr.adminUninstallPlugin
        message: pageModel.confirmMessage
        confirmLabel: L10n.tr.uninstall
        onConfirmed: pageModel.confirmUninstall()
        onClosed: pageModel.cancelUninstall()
    }
}
