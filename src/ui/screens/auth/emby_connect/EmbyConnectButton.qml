import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A button of the Emby Connect card: icon and text, accent while focused or
// hovered; select, enter or a click runs it.
FocusScope {
    id: button
    property string icon
    property string text
    property bool busy: false
    property var pressAction: null
    readonly property color foreground: Theme.colors.onSurface
    readonly property bool lit: enabled && (activeFocus || mouse.containsMouse)

    activeFocusOnTab: enabled
    implicitHeight: 52
    Accessible.role: Accessible.Button
    Accessible.name: text

    function activate() {
        if (!enabled || typeof pressAction !== "function")
            return false
        pressAction()
        return true
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(12)
        color: button.lit ? Theme.withOpacity(Theme.colors.accent, 0.12) : "transparent"
        border.width: button.lit ? 2 : 1
        border.color: button.lit ? Theme.colors.accent : Theme.withOpacity(button.foreground, 0.2)
        opacity: button.enabled ? 1 : 0.5
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        opacity: button.enabled ? 1 : 0.5
        BusyIndicator {
            visible: button.busy
            running: button.busy
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        SignInGlyph {
            visible: !button.busy
            icon: button.icon
            size: 20
            color: button.lit ? Theme.colors.accent : Theme.withOpacity(button.foreground, 0.8)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: button.text
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: button.lit ? Theme.colors.accent : Theme.withOpacity(button.foreground, 0.8)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.activate()
    }
}
