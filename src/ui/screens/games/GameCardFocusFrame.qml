import QtQuick
import TarvoTV
import TarvoTV.Design

// The focus border (3 wide, 3.5 outside the card) and, unless suppressed,
// the theme's glow around a games card; it adds nothing to the card's size
// and takes no pointer input.
Item {
    id: frame
    property bool active: false
    property color focusColor: FocusEnvironment.focusColor
    property bool suppressFocusGlow: false
    property real radius: Theme.radius(Theme.borders.cardRadius.value)

    Rectangle {
        visible: frame.active && !frame.suppressFocusGlow
        anchors.fill: parent
        anchors.margins: -3.5
        radius: frame.radius + 3.5
        color: "transparent"
        border.width: 8
        border.color: Theme.withOpacity(frame.focusColor, 0.25)
    }
    Rectangle {
        objectName: "gameCardFocusFrame"
        visible: frame.active
        anchors.fill: parent
        anchors.margins: -3.5
        radius: frame.radius + 3.5
        color: "transparent"
        border.width: 3
        border.color: frame.focusColor
    }
}
