import QtQuick
import TarvoTV
import TarvoTV.Design

// A round icon button of the cast controls; its tooltip is its accessible name.
FocusScope {
    id: button
    property string icon
    property string tooltip
    property int iconSize: 24
    signal activated()

    width: 44; height: 44
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event) && button.enabled) {
            button.activated()
            event.accepted = true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.activeFocus || mouse.containsMouse ? Theme.withOpacity(Theme.colors.accent, 0.18) : "transparent"
    }
    FocusRing { anchors.fill: parent; focused: button.activeFocus; radius: width / 2; ringColor: Theme.colors.accent }
    ChromeIcon {
        anchors.centerIn: parent
        icon: button.icon
        size: button.iconSize
        color: button.enabled ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.3)
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; enabled: button.enabled; onClicked: button.activated() }
    PlainToolTip { visible: mouse.containsMouse; text: button.tooltip }
}
