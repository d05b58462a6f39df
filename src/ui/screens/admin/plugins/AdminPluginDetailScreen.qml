import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/plugins/:pluginId": one installed plugin, its status banner,
// description, actions (enable switch, update, settings page in the
// browser, uninstall after a question with Cancel focused), details and
// release history; two columns from 800 px.
FocusScope {
    id: screen
    objectName: "adminPluginDetailScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminPluginDetailScreenModel {
        id: pageModel
        pluginId: screen.route && screen.route.params ? (screen.route.params.pluginId || "") : ""
        onUninstallAsked: confirmDialog.open()
    }
    readonly property AdminPluginDetailScreenModel detailModel: pageModel
    readonly property bool wide: width >= 800
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)
    readonly property color errorColor: Theme.colors.error || "#e5484d"
    // The theme has no tertiary colour: its secondary one stands in.
    readonly property color tertiaryColor: Theme.colors.secondary || FocusTheme.accent
    // The enable switch takes the focus once, when the plugin first shows.
    property bool focusPlaced: false
    // Down from the last action reaches the release history, Up from its
    // first release the actions.
    property Item lastAction: null
    property Item firstRelease: null

    BusyIndicator { anchors.centerIn: parent; visible: pageModel.loading; running: visible }

    Column {
        objectName: "adminPluginDetailFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: FocusTheme.onSurface
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminPluginDetailRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Text {
        objectName: "adminPluginNotFound"
        anchors.centerIn: parent
        visible: pageModel.notFound
        textFormat: Text.PlainText
        text: L10n.tr.adminPluginNotFound
        color: screen.muted
        font.pixelSize: 18
    }

    Component {
        id: imageComponent
        Rectangle {
            property int size: 64
            width: size
            height: size
            radius: FocusTheme.cornerRadius(14)
            color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18)
            SfSymbol { anchors.centerIn: parent; visible: !image.visible; icon: "extension"; size: parent.size * 0.45; color: FocusTheme.accent }
            ArtworkImage {
                id: image
                anchors.fill: parent
                visible: status === Image.Ready
                active: pageModel.imageUrl !== ""
                source: pageModel.imageUrl
                authorization: true
                cornerRadius: 14
            }
        }
    }

    Flickable {
        id: flick
        objectName: "adminPluginDetailContent"
        anchors.fill: parent
        visible: pageModel.found
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // Keeps the focused control in view.
        function reveal(item) {
            if (!item)
                return
            const p = item.mapToItem(content, 0, 0)
            if (p.y < contentY)
                contentY = Math.max(0, p.y - 16)
            else if (p.y + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, p.y + item.height - height + 16)
        }

        Column {
            id: content
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            Row {
                width: parent.width
                spacing: 12
                Loader {
                    active: !screen.wide
                    visible: active
                    sourceComponent: imageComponent
                    onLoaded: item.size = 64
                }
                AdminScreenHeader {
                    objectName: "adminPluginDetailHeader"
                    width: parent.width - (screen.wide ? 0 : 76)
                    title: pageModel.name
                    subtitle: pageModel.versionText
                    icon: screen.wide ? "extension" : ""
                }
            }

            Rectangle {
                objectName: "adminPluginDetailBanner"
                visible: pageModel.bannerText !== ""
                width: parent.width
                height: bannerText.implicitHeight + 24
                radius: FocusTheme.cornerRadius(12)
                readonly property color tone: pageModel.bannerTone === AdminPluginDetailScreenModel.Error ? screen.errorColor : screen.tertiaryColor
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                border.width: 1
                border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.3)
                SfSymbol { id: bannerIcon; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } icon: "info"; size: 20; color: parent.tone }
                Text {
                    id: bannerText
                    anchors { left: bannerIcon.right; leftMargin: 10; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: pageModel.bannerText
                    color: parent.tone
                    font.pixelSize: 14
                    wrapMode: Text.WordWrap
                }
            }

            Grid {
                width: parent.width
                columns: screen.wide ? 2 : 1
                columnSpacing: 24
                rowSpacing: 16
                flow: Grid.TopToBottom

                Column {
                    width: screen.wide ? parent.width - 324 : parent.width
                    spacing: 16
                    Text {
                        objectName: "adminPluginDetailDescription"
                        visible: pageModel.description !== ""
                        width: parent.width
                        textFormat: Text.PlainText
                        text: pageModel.description
                        color: screen.muted
                        font.pixelSize: 15
                        wrapMode: Text.WordWrap
                    }
                    Loader { active: !screen.wide; visible: active; focus: active; width: parent.width; sourceComponent: actionsComponent }
                    Loader { active: !screen.wide; visible: active; width: parent.width; sourceComponent: detailsComponent }
                    Loader { width: parent.width; sourceComponent: historyComponent }
                }
                Column {
                    visible: screen.wide
                    width: 300
                    spacing: 16
                    Loader {
                        active: screen.wide
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: imageComponent
                        onLoaded: item.size = 120
                    }
                    Loader { active: screen.wide; focus: active; width: parent.width; sourceComponent: actionsComponent }
                    Loader { active: screen.wide; width: parent.width; sourceComponent: detailsComponent }
                }
            }
        }
    }

    Component {
        id: actionsComponent
        AdminGlassGroup {
            id: actions
            objectName: "adminPluginDetailActions"
            visible: pageModel.hasActions
            height: visible ? implicitHeight : 0
            function placeFocus() {
                if (screen.focusPlaced || !pageModel.hasActions)
                    return
                screen.focusPlaced = true
                enableRow.forceActiveFocus()
            }
            Component.onCompleted: Qt.callLater(actions.placeFocus)
            Connections {
                target: pageModel
                function onChanged() { Qt.callLater(actions.placeFocus) }
            }
            AdminSwitchRow {
                id: enableRow
                objectName: "adminPluginDetailEnable"
                focus: true
                title: L10n.tr.adminPluginDetailEnablePlugin
                checked: pageModel.pluginEnabled
                enabled: pageModel.switchActive
                opacity: enabled ? 1 : 0.5
                KeyNavigation.down: updateRow.visible ? updateRow : settingsRow
                onActiveFocusChanged: if (activeFocus) flick.reveal(enableRow)
                onToggled: pageModel.toggle()
            }
            AdminDetailActionRow {
                id: updateRow
                objectName: "adminPluginDetailUpdate"
                visible: pageModel.updateLabel !== ""
                icon: "download"
                title: pageModel.updateLabel
                KeyNavigation.up: enableRow
                KeyNavigation.down: settingsRow
                onActiveFocusChanged: if (activeFocus) flick.reveal(updateRow)
                onPressed: pageModel.installUpdate()
            }
            AdminDetailActionRow {
                id: settingsRow
                objectName: "adminPluginDetailSettings"
                icon: "public"
                title: L10n.tr.settings
                subtitle: L10n.tr.adminPluginSettingsPage
                KeyNavigation.up: updateRow.visible ? updateRow : enableRow
                KeyNavigation.down: uninstallRow
                onActiveFocusChanged: if (activeFocus) flick.reveal(settingsRow)
                onPressed: pageModel.openSettings()
            }
            AdminDetailActionRow {
                id: uninstallRow
                objectName: "adminPluginDetailUninstall"
                icon: "delete"
                title: L10n.tr.uninstall
                tone: screen.errorColor
                KeyNavigation.up: settingsRow
                Keys.onDownPressed: if (screen.firstRelease) screen.firstRelease.forceActiveFocus()
                Component.onCompleted: screen.lastAction = uninstallRow
                onActiveFocusChanged: if (activeFocus) flick.reveal(uninstallRow)
                onPressed: pageModel.requestUninstall()
            }
        }
    }

    Component {
        id: detailsComponent
        Column {
            objectName: "adminPluginDetailTable"
            AdminSectionLabel { width: parent.width; title: L10n.tr.adminPluginDetailDetails; icon: "info" }
            AdminGlassGroup {
                width: parent.width
                Repeater {
                    model: pageModel.details
                    delegate: Item {
                        required property string label
                        required property string value
                        height: Math.max(40, valueText.implicitHeight + 16)
                        Text {
                            width: 100
                            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                            textFormat: Text.PlainText
                            text: parent.label
                            color: screen.muted
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                        Text {
                            id: valueText
                            anchors { left: parent.left; leftMargin: 124; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                            textFormat: Text.PlainText
                            text: parent.value
                            color: FocusTheme.onSurface
                            font.pixelSize: 14
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
    }

    Component {
        id: historyComponent
        Column {
            objectName: "adminPluginDetailHistory"
            visible: pageModel.releases.count > 0
            AdminSectionLabel { width: parent.width; title: L10n.tr.adminRevisionHistory; icon: "history" }
            AdminGlassGroup {
                width: parent.width
                Repeater {
                    model: pageModel.releases
                    delegate: FocusScope {
                        id: release
                        required property int index
                        required property string version
                        required property string timestamp
                        required property string changelog
                        required property bool installed
                        property bool expanded: false
                        objectName: "adminPluginRelease_" + version
                        height: head.height + (expanded ? log.implicitHeight + 12 : 0)
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: version
                        Keys.onPressed: event => {
                            if (DpadKeys.isSelectKey(event.key)) {
                                if (!event.isAutoRepeat)
                                    release.expanded = !release.expanded
                                event.accepted = true
                            }
                        }
                        onActiveFocusChanged: if (activeFocus) flick.reveal(release)
                        Component.onCompleted: if (index === 0) screen.firstRelease = release
                        function step(forward) {
                            const next = release.nextItemInFocusChain(forward)
                            if (next && next !== release && next.objectName.startsWith("adminPluginRelease_"))
                                next.forceActiveFocus()
                        }
                        Keys.onDownPressed: if (index < pageModel.releases.count - 1) step(true)
                        Keys.onUpPressed: {
                            if (index > 0)
                                step(false)
                            else if (screen.lastAction && screen.lastAction.visible)
                                screen.lastAction.forceActiveFocus()
                        }
                        FocusRing { anchors.fill: parent; focused: release.activeFocus; radius: 12; ringColor: FocusTheme.resolveColor(undefined) }
                        Item {
                            id: head
                            width: parent.width
                            height: Math.max(48, headTexts.implicitHeight + 16)
                            Column {
                                id: headTexts
                                anchors { left: parent.left; leftMargin: 16; right: parent.right; rightMargin: 40; verticalCenter: parent.verticalCenter }
                                Row {
                                    spacing: 8
                                    Text {
                                        textFormat: Text.PlainText
                                        text: release.version
                                        color: FocusTheme.onSurface
                                        font.pixelSize: 15
                                        font.bold: true
                                    }
                                    Rectangle {
                                        visible: release.installed
                                        width: chipText.implicitWidth + 12
                                        height: 18
                                        radius: 9
                                        color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.2)
                                        Text { id: chipText; anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.adminPluginsInstalled; color: FocusTheme.accent; font.pixelSize: 11 }
                                    }
                                }
                                Text {
                                    visible: release.timestamp !== ""
                                    textFormat: Text.PlainText
                                    text: release.timestamp
                                    color: screen.muted
                                    font.pixelSize: 12
                                }
                            }
                            SfSymbol {
                                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                                icon: release.expanded ? "expand_less" : "expand_more"
                                size: 20
                                color: screen.muted
                            }
                            MouseArea { anchors.fill: parent; onClicked: release.expanded = !release.expanded }
                        }
                        Text {
                            id: log
                            visible: release.expanded
                            anchors { top: head.bottom; left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
                            textFormat: Text.PlainText
                            text: release.changelog
                            color: screen.muted
                            font.pixelSize: 13
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminPluginDetailConfirm"
        title: L10n.tr.adminUninstallPlugin
        message: pageModel.confirmMessage
        confirmLabel: L10n.tr.uninstall
        onConfirmed: pageModel.confirmUninstall()
        onClosed: pageModel.cancelUninstall()
    }
}
