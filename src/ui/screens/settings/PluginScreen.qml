import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The companion plugin's screen: what it powers, whether it answers, and a
// refresh in the bar that asks it again and says what it found.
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
        title: actions.pluginAvailable ? L10n.tr.pluginDetected : L10n.tr.pluginNotDetected
        subtitle: actions.pluginAvailable ? L10n.tr.pluginDetectedDescription : L10n.tr.pluginNotDetectedDescription
        icon: actions.pluginAvailable ? "check_circle" : "error_outline"
        KeyNavigation.up: screen.barActionItem
    }
}
