import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Stands in for a settings screen that is not built yet: its title bar and a
// line saying that it is not available. Back returns to where it was opened.
CleanSettingsTypography {
    id: screen
    objectName: "settingsScreenStandIn"

    property string section
    property string title
    property var host: null

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: screen.title
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()
        }

        FocusScope {
            id: body
            objectName: "settingsStandInBody"
            anchors.top: bar.bottom
            width: parent.width
            height: message.implicitHeight + 48
            activeFocusOnTab: true
            focus: true
            Accessible.role: Accessible.StaticText
            Accessible.name: message.text
            Keys.onUpPressed: event => { event.accepted = bar.showsLeading; if (bar.showsLeading) bar.leadingButton.forceActiveFocus() }
            Text {
                id: message
                x: 24
                y: 24
                width: parent.width - 48
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: L10n.tr.format("startupServiceUnavailable", [screen.title])
                color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
                font.pixelSize: 15
            }
        }
    }
}
