import QtQuick
import TarvoTV
import TarvoTV.Design

// One button of the on-screen display: runs its action, then the display
// shows again (its auto-hide restarts). Focusable for keys and remotes.
Item {
    id: root
    property string icon
    property string label
    // The name a screen reader reads: the label, or for an icon the text
    // saying what it does.
    property string accessibleName: label
    property real size: 28
    property VideoPlayerState playerState: null
    signal triggered()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.activate()
    implicitWidth: Math.max(size + 20, labelText.implicitWidth + 20)
    implicitHeight: size + 20

    function activate() {
        root.triggered()
        if (root.playerState)
            root.playerState.controlPressed()
    }

    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            root.activate()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "playerButtonFocusFrame"
        anchors.fill: parent
        radius: height / 2
        color: root.activeFocus ? "#40FFFFFF" : (mouse.containsMouse ? "#26FFFFFF" : "transparent")
        border.width: root.activeFocus ? 2 : 0
        border.color: "#FF56D9CC"
    }
    SfSymbol {
        anchors.centerIn: parent
        visible: root.icon.length > 0
        icon: root.icon
        size: root.size
    }
    Text {
        id: labelText
        anchors.centerIn: parent
        visible: root.icon.length === 0
        text: root.label
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.activate()
    }
}
