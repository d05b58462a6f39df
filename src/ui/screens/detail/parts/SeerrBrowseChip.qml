import QtQuick
import TarvoTV
import TarvoTV.Design

// A pill-shaped chip with one action (a genre, network or keyword that opens
// the request service's browse grid, or the genres-and-tags chip). Select,
// Enter or the gamepad's A runs it, on every key repeat too; Up and Down run
// their actions when given and are left to the focus system otherwise.
Item {
    id: root
    property string label
    property color background: Theme.withOpacity("white", 0.12)
    property color borderColor: "transparent"
    property color textColor: "white"
    property bool compact: false
    property var upAction: null   // functions returning nothing
    property var downAction: null
    signal tapped()

    readonly property bool highlighted: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)

    implicitWidth: text.implicitWidth + (compact ? 20 : 28)
    implicitHeight: text.implicitHeight + (compact ? 8 : 12)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.tapped()

    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => { if (root.activeFocus) FocusScroll.ensureVisible(root, 0.5, 150) })

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: Math.min(height / 2, 999)
        color: root.background
        border.width: root.highlighted ? 2 : 1
        border.color: root.highlighted ? FocusTheme.focusBorderColor : root.borderColor
        scale: root.highlighted ? 1.05 : 1.0
        Behavior on scale { NumberAnimation { duration: 120 } }
        Text {
            id: text
            anchors.centerIn: parent
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: root.compact ? 11 : 12
            color: root.textColor
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.tapped() }
    Keys.onPressed: (event) => {
        if (DpadKeys.isSelectKey(event.key)) {
            root.tapped()
            event.accepted = true
        } else if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
            root.upAction()
            event.accepted = true
        } else if (DpadKeys.isDownKey(event.key) && typeof root.downAction === "function") {
            root.downAction()
            event.accepted = true
        }
    }
}
