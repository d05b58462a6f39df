import QtQuick
import TarvoTV
import TarvoTV.Design

// One category shortcut of the music library: an icon and its label, filled
// with the accent while focused or under the mouse (not on a TV, where the
// keys' focus alone lights it); a pill in the bar, a
// full-width button in the desktop's rail.
FocusScope {
    id: button
    property string label
    property string icon
    property bool pill: true
    property var pressAction: null
    readonly property bool lit: activeFocus || hover.hovered
    readonly property color onSurface: Theme.colors.onSurface

    implicitWidth: pill ? content.implicitWidth + 36 : 200
    implicitHeight: pill ? 44 : 46
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
            event.accepted = true
            if (!event.isAutoRepeat && typeof button.pressAction === "function")
                button.pressAction()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: button.pill ? 22 : 12
        color: button.lit ? Theme.colors.accent
                          : (button.pill ? Theme.withOpacity(button.onSurface, 22 / 255) : "transparent")
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Row {
        id: content
        x: button.pill ? 18 : 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        SfSymbol {
            anchors.verticalCenter: parent.verticalCenter
            icon: button.icon
            size: 20
            color: button.lit ? Theme.colors.onAccent : Theme.withOpacity(button.onSurface, 220 / 255)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: button.pill ? implicitWidth : button.width - 14 - 30 - 14
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: button.label
            color: button.lit ? Theme.colors.onAccent : Theme.withOpacity(button.onSurface, 220 / 255)
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
    HoverHandler { id: hover; enabled: !FocusEnvironment.isTV; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: if (typeof button.pressAction === "function") button.pressAction() }
}
