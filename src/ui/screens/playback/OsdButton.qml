import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// Every on-screen button of the player. On TV a round focus button whose
// label floats above it while it holds the focus, moving the focus sideways
// through the bottom row; elsewhere a square icon button with the label as
// its tooltip on the desktop. A press runs `pressed` through the screen, which
// shows the display again.
FocusScope {
    id: root
    property string icon
    // A face of text instead of an icon (the speed button).
    property string text
    property real textSize: 16
    property string label
    property real buttonSize: 56
    property real iconSize: 28
    property color iconColor: "white"
    // Its focus stop (PlayerFocus), and its place in the secondary row.
    property int focusTarget: PlayerFocus.None
    property int focusButton: -1
    property bool tv: false
    property bool showTooltip: false
    property OsdControls controls: null
    signal activated()

    implicitWidth: buttonSize
    implicitHeight: buttonSize
    activeFocusOnTab: true
    // Named by its label (the tooltip), or the text it shows as its face.
    Accessible.role: Accessible.Button
    Accessible.name: root.label.length > 0 ? root.label : root.text
    Accessible.onPressAction: root.press()

    function press() {
        root.activated()
    }

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Return
                                    || event.key === Qt.Key_Enter)) {
            root.press()
            event.accepted = true
            return
        }
        if (root.tv && root.controls)
            event.accepted = root.controls.handleTvButtonKey(root.focusTarget, root.focusButton, event)
    }

    Rectangle {
        objectName: "osdButtonFocusFrame"
        anchors.fill: parent
        radius: width / 2
        color: root.tv && root.activeFocus ? Qt.rgba(1, 1, 1, 0.22)
             : (!root.tv && (mouse.containsMouse || root.activeFocus) ? Qt.rgba(1, 1, 1, 0.12) : "transparent")
        // Outside TV the ring shows while the keys steer (a pointer's
        // hover only tints the button).
        border.width: root.activeFocus && (root.tv || InputModeTracker.keyboardMode) ? 2 : 0
        border.color: "white"
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    SfSymbol {
        anchors.centerIn: parent
        visible: root.text.length === 0
        icon: root.icon
        size: root.iconSize
        color: root.iconColor
    }
    Text {
        anchors.centerIn: parent
        visible: root.text.length > 0
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: root.textSize
        font.weight: Font.DemiBold
    }

    // TV: the label above the focused button.
    Rectangle {
        objectName: "osdButtonBubble"
        visible: root.tv && root.activeFocus && root.label.length > 0
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.top; bottomMargin: 8 }
        width: Math.min(bubbleText.implicitWidth + 20, 320)
        height: bubbleText.implicitHeight + 10
        radius: Theme.radius(8)
        color: Qt.rgba(0, 0, 0, 0.78)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.45)
        Text {
            id: bubbleText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 300)
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: !root.tv
        onClicked: root.press()
    }
    PlainToolTip {
        visible: root.showTooltip && mouse.containsMouse && root.label.length > 0
        text: root.label
        delay: 500
    }
}
