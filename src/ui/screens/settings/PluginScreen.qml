import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The companion plugin's screen: what it powers, whether it answers, a
// refresh in the bar that asks it again and says what it found, and below
// the sync switch and the settings profiles.
SettingsCategoryPage {
    id: screen
    objectName: "pluginScreen"
    heading: L10n.tr.pluginLabel
    initialItem: barActionItem
    barAction: Component {
        ChromeButton {
            objectName: "pluginRefreshButton"
            icon: "refresh"
            minHeight: 40
            fontSize: 14
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.refresh
            pressAction: () => actions.refreshPlugin()
            KeyNavigation.down: statusTile
            // Coming up from the list shows the description again.
            onActiveFocusChanged: if (activeFocus) Qt.callLater(() => { if (screen.visible) scrollUp.restart() })
        }
    }

    SettingsScreenActions {
        id: actions
        onSnackBarRequested: (text, ms) => SnackBarQueue.show(text, ms)
    }
    NumberAnimation {
        id: scrollUp
        target: screen.list
        property: "contentY"
        to: 0
        duration: 150
        easing.type: Easing.OutCubic
    }

    Item {
        width: parent ? parent.width : 0
        height: card.height + 12
        Rectangle {
            id: card
            x: 12
            y: 8
            width: parent.width - 24
            height: cardRow.implicitHeight + 24
            radius: 16
            color: Theme.withOpacity(FocusTheme.onSurface, 0.06)
            Row {
                id: cardRow
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 10
                SfSymbol { icon: "extension"; size: 20; color: FocusTheme.primary }
                Text {
                    width: parent.width - 30
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: L10n.tr.settingsPluginScreenDescription
                    font.pixelSize: 12
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
                }
            }
        }
    }
    SettingsListTile {
        id: statusTile
        objectName: "pluginStatusTile"
        title: section.pluginAvailable ? L10n.tr.pluginDetected : L10n.tr.pluginNotDetected
        subtitle: section.statusDescription
        icon: section.pluginAvailable ? "extension" : "extension_off"
        KeyNavigation.up: screen.barActionItem
    }

    // The section under the page's own texts: services, the sync switch and
    // the settings profiles.
    PluginSettingsSectionModel {
        id: section
        onMessageRequested: text => {
            if (!screen.visible)
                return
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 3000)
        }
    }
    SettingsConfirmDialog {
        id: resetConfirm
        objectName: "resetProfileConfirm"
        title: section.resetTitle
        message: section.resetDescription
        confirmLabel: L10n.tr.resetProfile
        onConfirmed: if (screen.visible) section.reset()
    }

    Column {
        objectName: "pluginServices"
        visible: section.services.length > 0
        width: parent ? parent.width : 0
        leftPadding: 16
        spacing: 6
        Text {
            text: L10n.tr.availableServices
            textFormat: Text.PlainText
            color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
            font.pixelSize: 13
        }
        Flow {
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: section.services
                delegate: Rectangle {
                    required property string modelData
                    objectName: "pluginService_" + modelData
                    width: serviceRow.implicitWidth + 20
                    height: 30
                    radius: 15
                    color: Theme.withOpacity(FocusTheme.primary, 0.16)
                    Row {
                        id: serviceRow
                        anchors.centerIn: parent
                        spacing: 4
                        SfSymbol { icon: "check"; size: 14; color: FocusTheme.primary }
                        Text { text: modelData; textFormat: Text.PlainText; color: FocusTheme.onSurface; font.pixelSize: 13 }
                    }
                }
            }
        }
    }
    SwitchPreferenceTile {
        objectName: "pluginSyncSwitch"
        key: "pref_plugin_sync_enabled"
        title: L10n.tr.serverPluginSync
        subtitle: L10n.tr.syncSettingsWithPlugin
        icon: "sync"
        scrollAlignment: 0.1
        onChange: () => section.pushSync()
    }
    Item {
        width: parent ? parent.width : 0
        height: infoColumn.implicitHeight + 20
        Row {
            x: 16
            y: 10
            spacing: 10
            SfSymbol { icon: "info_outline"; size: 20; color: FocusTheme.primary }
            Column {
                id: infoColumn
                width: (parent.parent ? parent.parent.width : 300) - 62
                spacing: 4
                Text {
                    text: L10n.tr.whatSyncControls
                    textFormat: Text.PlainText
                    color: FocusTheme.onSurface
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: L10n.tr.syncControlsDescription
                    textFormat: Text.PlainText
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
                    font.pixelSize: 12
                }
            }
        }
    }

    SettingsSectionHeader { visible: section.profileBlockShown; title: L10n.tr.customizationProfile }
    SettingsNote { visible: section.profileBlockShown; text: L10n.tr.customizationProfileDescription }
    Flow {
        objectName: "profileChips"
        visible: section.profileBlockShown
        x: 16
        width: (parent ? parent.width : 0) - 32
        spacing: 8
        Repeater {
            model: section.profiles
            delegate: FocusableButton {
                id: chip
                required property string profile
                required property string label
                required property bool selected
                required property bool currentDevice
                objectName: "ProfileChip_" + label
                width: chipRow.implicitWidth + 28
                height: 38
                cornerRadius: 19
                activeFocusOnTab: visible
                Accessible.role: Accessible.RadioButton
                Accessible.name: label
                Accessible.checkable: true
                Accessible.checked: selected
                pressAction: () => section.selectProfile(chip.profile)
                onActiveFocusChanged: if (activeFocus) Qt.callLater(() => FocusScroll.ensureVisible(chip, 0.15, 120))
                Rectangle {
                    anchors.fill: parent
                    radius: 19
                    color: chip.selected ? Theme.withOpacity(FocusTheme.primary, 0.28) : Theme.withOpacity(FocusTheme.onSurface, 0.06)
                    border.width: chip.activeFocus ? 1.5 : 0
                    border.color: FocusTheme.accent
                    Behavior on border.width { NumberAnimation { duration: 120 } }
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle {
                        objectName: "currentDeviceDot"
                        visible: chip.currentDevice
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: "#43A047"
                    }
                    Text {
                        text: chip.label
                        textFormat: Text.PlainText
                        color: FocusTheme.onSurface
                        font.pixelSize: 14
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
    Column {
        visible: section.profileBlockShown
        x: 16
        width: (parent ? parent.width : 0) - 32
        spacing: 8
        topPadding: 8
        ChromeButton {
            objectName: "loadProfileButton"
            width: parent.width
            icon: "cloud_download"
            text: L10n.tr.loadProfile
            minHeight: 44
            fontSize: 15
            enabled: !section.busy
            activeFocusOnTab: visible && enabled
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.loadProfile
            pressAction: () => section.load()
        }
        ChromeButton {
            objectName: "syncProfileButton"
            width: parent.width
            icon: "cloud_upload"
            text: L10n.tr.syncToProfile
            minHeight: 44
            fontSize: 15
            enabled: !section.busy
            activeFocusOnTab: visible && enabled
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.syncToProfile
            pressAction: () => section.sync()
        }
        ChromeButton {
            objectName: "resetProfileButton"
            width: parent.width
            icon: "restart_alt"
            text: L10n.tr.resetProfile
            destructive: true
            minHeight: 44
            fontSize: 15
            enabled: !section.busy
            activeFocusOnTab: visible && enabled
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.resetProfile
            pressAction: () => resetConfirm.open()
        }
        ProgressBar {
            objectName: "profileBusy"
            visible: section.busy
            width: parent.width
            indeterminate: true
        }
    }
}
