import QtQuick
import TarvoTV
import TarvoTV.Design

// A round previous or next arrow for the pointer; it never takes focus (the
// keys are the bar's). Drawn faint and inert without an action. It points
// outward, to the side it moves to: the next arrow stands at the right and
// points right, and a right-to-left layout puts it at the left, pointing left.
Item {
    id: root
    property bool next: true
    // The icon font's chevrons are not mirrored by the text's direction, so
    // the side is chosen here once.
    readonly property bool pointsRight: next !== LayoutMirroring.enabled
    property bool enabledAction: true
    property bool running: true
    signal activated()
    width: 64
    height: 48
    opacity: enabledAction ? 1 : 0.3
    Behavior on opacity { enabled: root.running; NumberAnimation { duration: 200 } }
    Rectangle {
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: 24
        color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.4)
        border.color: Theme.borders.cardBorder.color
        border.width: Theme.borders.cardBorder.width
        ChromeIcon {
            objectName: "mediaBarArrowIcon"
            anchors.centerIn: parent
            icon: root.pointsRight ? "chevron_right" : "chevron_left"
            size: 28
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.9)
        }
    }
    // Takes the press, so the bar under it does not also open the slide; an
    // inert arrow lets the tap through to the bar.
    MouseArea {
        anchors.fill: parent
        enabled: root.enabledAction
        onClicked: root.activated()
    }
}
