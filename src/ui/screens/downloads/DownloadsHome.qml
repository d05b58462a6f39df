import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Everything downloaded for offline use, in the settings panel's wide form:
// the header (back, title, sync indicator, search, settings, more), the
// search field, the storage strip, the tabs by kind and their rows or the
// active downloads, and the selection bar. `host` is the panel: it pushes
// the saved show and settings screens and closes before an item opens.
FocusScope {
    id: home
    objectName: "downloadsHome"

    property var host: null
    readonly property alias model: screenModel
    readonly property bool tv: FocusEnvironment.isTV

    function focusTabs() { tabs.forceActiveFocus() }
    // Left and Right along the header go the way they point: in a mirrored
    // layout its controls follow each other from the right.
    function alongHeader(event, before, after) {
        event.accepted = true
        const target = (event.key === Qt.Key_Right) !== header.LayoutMirroring.enabled ? after : before
        if (target && target.visible)
            target.forceActiveFocus()
    }
    function focusFirstRow() {
        if (screenModel.activeTab) {
            activeTab.forceActiveFocus()
            return
        }
        if (list.count === 0)
            return
        list.currentIndex = 0
        list.positionViewAtBeginning()
        if (list.currentItem)
            list.currentItem.forceActiveFocus()
    }
    function focusRow(index) {
        if (index < 0) {
            focusTabs()
            return
        }
        if (index >= list.count)
            return
        list.currentIndex = index
        list.positionViewAtIndex(index, ListView.Contain)
        if (list.currentItem)
            list.currentItem.forceActiveFocus()
    }

    DownloadsHomeScreenModel {
        id: screenModel
        onMenuRequested: {
            menu.title = screenModel.menuTitle
            menu.entries = screenModel.menu
            menu.open()
        }
        onConfirmRequested: (title, message) => {
            confirm.title = title
            confirm.message = message
            confirm.open()
        }
        onOpenRequested: route => {
            if (home.host)
                home.host.closePanel()
            AppRouter.push(route)
        }
        onShowRequested: (seriesId, title) => {
            if (home.host)
                home.host.pushSettingsScreen(savedShow, { seriesId: seriesId, title: title, host: home.host })
        }
    }

    Component {
        id: savedShow
        SavedShowScreen { }
    }
    Component {
        id: downloadSettings
        DownloadSettingsScreen { }
    }

    SavedMediaMenu {
        id: menu
        onChosen: kind => screenModel.chooseMenuEntry(kind)
    }
    DetailConfirmDialog {
        id: confirm
        objectName: "savedMediaDeleteDialog"
        confirmLabel: L10n.tr["delete"]
        // Closed any other way, nothing is deleted (the next ask replaces it).
        onConfirmed: screenModel.answerConfirm(true)
    }

    Column {
        id: top
        width: parent.width
        spacing: 8
        topPadding: 8

        Item {
            id: header
            width: parent.width
            height: 48
            Row {
                id: leading
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ChromeIcon {
                    visible: home.tv
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "download_for_offline"
                    size: 24
                    color: Theme.colors.accent
                }
                FocusableToolbarButton {
                    id: backButton
                    objectName: "savedMediaBack"
                    visible: !home.tv
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    tooltip: L10n.tr.back
                    variant: FocusableToolbarButton.Variant.Translucent
                    pressAction: () => { if (home.host) home.host.closePanel() }
                    Keys.onDownPressed: event => { event.accepted = true; storage.forceActiveFocus() }
                    Keys.onLeftPressed: event => home.alongHeader(event, null, searchToggle)
                    Keys.onRightPressed: event => home.alongHeader(event, null, searchToggle)
                }
            }
            Text {
                anchors.left: leading.right
                anchors.leftMargin: 12
                anchors.right: actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.tr.savedMedia
                elide: Text.ElideRight
                font.pixelSize: 26
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                SyncIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    syncState: screenModel.syncState
                }
                FocusableToolbarButton {
                    id: searchToggle
                    objectName: "savedMediaSearchToggle"
                    icon: screenModel.searchOpen ? "search_off" : "search"
                    tooltip: L10n.tr.search
                    variant: FocusableToolbarButton.Variant.Translucent
                    pressAction: () => {
                        const opening = !screenModel.searchOpen
                        screenModel.toggleSearch()
                        if (opening)
                            Qt.callLater(() => searchField.forceActiveFocus())
                    }
                    Keys.onDownPressed: event => { event.accepted = true; if (searchField.visible) searchField.forceActiveFocus(); else storage.forceActiveFocus() }
                    Keys.onLeftPressed: event => home.alongHeader(event, backButton, settingsButton)
                    Keys.onRightPressed: event => home.alongHeader(event, backButton, settingsButton)
                }
                FocusableToolbarButton {
                    id: settingsButton
                    objectName: "savedMediaSettings"
                    icon: "settings"
                    tooltip: L10n.tr.settings
                    variant: FocusableToolbarButton.Variant.Translucent
                    pressAction: () => {
                        if (home.host)
                            home.host.pushSettingsScreen(downloadSettings, { section: "downloads", title: L10n.tr.settingsOfflineDownloads, host: home.host })
                    }
                    Keys.onDownPressed: event => { event.accepted = true; storage.forceActiveFocus() }
                    Keys.onLeftPressed: event => home.alongHeader(event, searchToggle, moreButton)
                    Keys.onRightPressed: event => home.alongHeader(event, searchToggle, moreButton)
                }
                FocusableToolbarButton {
                    id: moreButton
                    objectName: "savedMediaMore"
                    icon: "more_vert"
                    tooltip: L10n.tr.more
                    variant: FocusableToolbarButton.Variant.Translucent
                    pressAction: () => screenModel.openOverflowMenu()
                    Keys.onDownPressed: event => { event.accepted = true; storage.forceActiveFocus() }
                    Keys.onLeftPressed: event => home.alongHeader(event, settingsButton, null)
                    Keys.onRightPressed: event => home.alongHeader(event, settingsButton, null)
                }
            }
        }

        LocalSearchField {
            id: searchField
            objectName: "savedMediaSearch"
            visible: screenModel.searchOpen
            x: 12
            width: parent.width - 24
            hintText: L10n.tr.search
            text: screenModel.query
            onChanged: text => screenModel.setQuery(text)
            keyHandler: (event, released) => {
                if (released)
                    return false
                if (DpadKeys.isUpKey(event.key)) { searchToggle.forceActiveFocus(); return true }
                if (DpadKeys.isDownKey(event.key)) { storage.forceActiveFocus(); return true }
                return false
            }
        }

        StorageStrip {
            id: storage
            x: 8
            width: parent.width - 16
            usageText: screenModel.storageText
            segments: screenModel.segments
            legend: screenModel.legend
            expanded: screenModel.storageExpanded
            onToggled: screenModel.toggleStorage()
            upAction: () => { if (searchField.visible) searchField.forceActiveFocus(); else searchToggle.forceActiveFocus() }
            downAction: () => home.focusTabs()
        }

        SlidingPillTabs {
            id: tabs
            objectName: "savedMediaTabs"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 16)
            labels: screenModel.tabLabels
            selectedIndex: screenModel.tabIndex
            onChangeRequested: index => screenModel.chooseTab(index)
            verticalKeyAction: (up) => {
                if (up) storage.forceActiveFocus()
                else home.focusFirstRow()
                return true
            }
        }
    }

    Item {
        id: content
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: selectionBar.visible ? selectionBar.top : parent.bottom
        width: parent.width

        ActiveDownloadsTab {
            id: activeTab
            visible: screenModel.activeTab
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            upAction: () => home.focusTabs()
        }

        Column {
            visible: !screenModel.activeTab && list.count === 0
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 6
            Text {
                objectName: "savedMediaEmpty"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screenModel.emptyText
                font.pixelSize: 17
                font.weight: Font.Medium
                color: Theme.colors.onSurface
            }
            Text {
                width: parent.width
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screenModel.emptyDetail
                font.pixelSize: 14
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
            }
        }

        ListView {
            id: list
            objectName: "savedMediaList"
            visible: !screenModel.activeTab
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            clip: true
            model: screenModel.rows
            keyNavigationEnabled: false
            reuseItems: false
            delegate: SavedMediaRow {
                id: rowItem
                required property int index
                required title
                required subtitle
                required sizeLabel
                required artworkPath
                required fallbackIcon
                required property bool show
                required property bool playable
                required selected
                objectName: "savedMediaRow_" + index
                selectionMode: screenModel.selectionMode
                showPlay: playable
                upAction: () => home.focusRow(rowItem.index - 1)
                downAction: () => home.focusRow(rowItem.index + 1)
                onActivated: screenModel.activateRow(rowItem.index)
                onPlayed: screenModel.playRow(rowItem.index)
                onMenuOpened: screenModel.openRowMenu(rowItem.index)
                onSelectedToggled: value => screenModel.setRowSelected(rowItem.index, value)
                Keys.onUpPressed: event => { event.accepted = true; home.focusRow(rowItem.index - 1) }
                Keys.onDownPressed: event => { event.accepted = true; home.focusRow(rowItem.index + 1) }
            }
        }
    }

    Rectangle {
        id: selectionBar
        visible: screenModel.selectionMode && screenModel.selectedCount > 0
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? 56 : 0
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: screenModel.selectedText
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
        FocusableButton {
            objectName: "savedMediaDeleteSelected"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: deleteRow.implicitWidth + 24
            height: 40
            semanticLabel: L10n.tr.deleteSelected
            Accessible.role: Accessible.Button
            pressAction: () => screenModel.deleteSelected()
            Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: 1; border.color: Theme.semantic.statusRequested }
            Row {
                id: deleteRow
                anchors.centerIn: parent
                spacing: 6
                ChromeIcon { icon: "delete"; size: 18; color: Theme.semantic.statusRequested; anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; text: L10n.tr.deleteSelected; font.pixelSize: 14; color: Theme.semantic.statusRequested; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}
