import QtQuick
import TarvoTV
import TarvoTV.Design

// A full-width row of a dialog's list. The action runs once per press of a
// select key: on release, or after 500 ms while held; a release whose press
// began elsewhere (the key that opened the dialog) does nothing.
FocusScope {
    id: root

    property string icon
    property string label
    property var action: null
    property bool autofocus: false
    property bool muted: false

    readonly property bool active: activeFocus || mouse.containsMouse
    readonly property color focusColor: FocusEnvironment.focusColor
    readonly property color foreground: {
        if (active)
            return focusColor
        const c = FocusTheme.onSurface
        return Qt.rgba(c.r, c.g, c.b, muted ? 0.5 : 0.8)
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(labelText.implicitHeight, 20) + 28
    activeFocusOnTab: true

    function activate() {
        if (!(typeof action === "function"))
            return false
        action()
        return true
    }

    Component.onCompleted: if (autofocus) forceActiveFocus()
    onActiveFocusChanged: {
        if (!activeFocus)
            press.cancel()
        if (activeFocus)
            Qt.callLater(() => { if (root.activeFocus) FocusScroll.ensureVisible(root, 0.5, 120) })
    }

    // Released or held, select runs the action once.
    KeyPress {
        id: press
        select: true
        holdIsLongPress: true
        onTapped: root.activate()
        onLongPressed: root.activate()
    }

    Keys.onPressed: event => { event.accepted = press.handleKey(event.key, DpadKeys.phaseOf(event, false)) }
    Keys.onReleased: event => { event.accepted = press.handleKey(event.key, DpadKeys.phaseOf(event, true)) }

    Rectangle {
        anchors.fill: parent
        color: root.active ? Qt.rgba(root.focusColor.r, root.focusColor.g, root.focusColor.b, 0.2) : "transparent"
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 24
        width: parent.width - 48
        spacing: 16
        SfSymbol {
            visible: root.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: root.icon
            size: 20
            color: root.foreground
        }
        Text {
            id: labelText
            width: parent.width - (root.icon.length > 0 ? 36 : 0)
            textFormat: Text.PlainText
            text: root.label
            font.pixelSize: 16
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.foreground
            Behavior on color { ColorAnimation { duration: 120 } }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof root.action === "function") root.action()
        onPressAndHold: if (typeof root.action === "function") root.action()
    }
}
