import QtQuick
import TarvoTV
import TarvoTV.Design

// A button of the games pages: an icon and a label on a filled or outlined
// pill, the focus ring in the user's focus colour. Without an action it is
// shown dimmed and cannot be pressed.
FocusScope {
    id: button
    property string text
    property string icon
    property color fill: Theme.colors.accent
    property color content: "white"
    property bool outlined: false
    property var pressAction: null
    property var upAction: null
    property real horizontalPadding: 20
    property real verticalPadding: 12
    property real fontSize: 15
    readonly property bool usable: typeof pressAction === "function"

    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    implicitHeight: row.implicitHeight + 2 * verticalPadding
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: button.text
    opacity: usable ? 1 : 0.55

    function press() {
        if (usable)
            pressAction()
    }

    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                button.press()
            event.accepted = true
        } else if (DpadKeys.isUpKey(event.key) && typeof upAction === "function") {
            event.accepted = upAction()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.outlined ? "transparent" : button.fill
        border.width: button.outlined ? 1 : 0
        border.color: Theme.withOpacity("white", 0.5)
    }
    FocusRing {
        anchors.fill: parent
        focused: button.activeFocus
        radius: 8
        ringColor: FocusEnvironment.focusColor
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        AdaptiveIcon {
            visible: button.icon.length > 0
            icon: button.icon
            size: 20
            color: button.content
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: button.text
            color: button.content
            font.pixelSize: button.fontSize
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: button.usable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            button.forceActiveFocus()
            button.press()
        }
    }
}
