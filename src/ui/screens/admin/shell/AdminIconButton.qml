import QtQuick
import TarvoTV
import TarvoTV.Design

// A round icon button of the administration app bar, named for readers.
FocusScope {
    id: button

    property string icon
    property string name
    property color tint: FocusTheme.onSurface
    signal pressed()

    width: visible ? 44 : 0
    height: 44
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: button.pressed()
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                button.pressed()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(22)
        color: mouse.containsMouse ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.1) : "transparent"
    }
    FocusRing {
        anchors.fill: parent
        focused: button.activeFocus
        ringColor: FocusTheme.accent
        radius: 22
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: button.icon
        size: 22
        color: button.tint
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.pressed()
    }
    PlainToolTip { visible: mouse.containsMouse; text: button.name }
}
