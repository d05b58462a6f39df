import QtQuick
import TarvoTV

// Any content as one focusable, activatable control: select taps (once per
// press), arrows call their actions, a long press comes from the pointer, a
// right click or, with holdSelectForLongPress, a select key held 500 ms.
// Actions are functions; an arrow without one travels on to traversal.
FocusScope {
    id: root

    default property alias content: holder.data
    property var tapAction: null
    property var longPressAction: null
    property var focusChangeAction: null
    property var upAction: null
    property var downAction: null
    property var leftAction: null
    property var rightAction: null
    property bool autofocus: false
    property real borderRadius: 8
    property bool scrollOnFocus: false
    property real scrollAlignment: 0.5
    property bool descendantsAreFocusable: true
    property bool disableScale: false
    property bool fillOnFocus: false
    property var focusColor: undefined
    // The colour the content shows under the ring (a selected chip's fill):
    // the ring then takes a colour that stands out from it.
    property var focusGround: undefined
    property bool holdSelectForLongPress: false
    // function(event, released) returning true when it handled the key.
    property var keyHandler: null
    property string semanticLabel
    property bool suppressFocusGlow: false

    readonly property bool focused: activeFocus
    readonly property color resolvedFocusColor: FocusTheme.resolveColor(focusColor)

    activeFocusOnTab: true
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    FocusTraversal.descendantsFocusable: descendantsAreFocusable
    Accessible.name: semanticLabel
    scale: !disableScale && activeFocus ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    // The activate action (Enter or Select on the focused control).
    function activate() {
        if (!(typeof tapAction === "function"))
            return false
        tapAction()
        return true
    }

    Component.onCompleted: if (autofocus) forceActiveFocus()

    onActiveFocusChanged: {
        if (!activeFocus)
            press.cancel()
        if (activeFocus && scrollOnFocus)
            Qt.callLater(() => FocusScroll.ensureVisible(root, root.scrollAlignment, 150))
        if (typeof focusChangeAction === "function")
            focusChangeAction(activeFocus)
    }

    KeyPress {
        id: press
        select: typeof root.tapAction === "function"
        holdIsLongPress: root.holdSelectForLongPress
        onTapped: root.tapAction()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    // An arrow with an action runs it (also while held); one without travels on.
    function arrowAction(key) {
        if (DpadKeys.isUpKey(key)) return root.upAction
        if (DpadKeys.isDownKey(key)) return root.downAction
        if (DpadKeys.isLeftKey(key)) return root.leftAction
        if (DpadKeys.isRightKey(key)) return root.rightAction
        return null
    }

    Keys.onPressed: event => {
        if (typeof root.keyHandler === "function" && root.keyHandler(event, false)) {
            event.accepted = true
            return
        }
        if (press.handleKey(event.key, DpadKeys.phaseOf(event, false))) {
            event.accepted = true
            return
        }
        const arrow = root.arrowAction(event.key)
        event.accepted = typeof arrow === "function"
        if (event.accepted)
            arrow()
    }
    Keys.onReleased: event => {
        if (event.isAutoRepeat)
            return
        if (typeof root.keyHandler === "function" && root.keyHandler(event, true)) {
            event.accepted = true
            return
        }
        event.accepted = press.handleKey(event.key, DpadKeys.phaseOf(event, true))
    }

    FocusRing {
        anchors.fill: parent
        focused: root.activeFocus
        radius: root.borderRadius
        fill: root.fillOnFocus && root.activeFocus
              ? Qt.rgba(root.resolvedFocusColor.r, root.resolvedFocusColor.g, root.resolvedFocusColor.b, 0.18)
              : "transparent"
        suppressGlow: root.suppressFocusGlow
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // The ring lies over the content and takes no input; it is drawn with
    // the fill too, so that focus always has an edge.
    FocusRing {
        objectName: "focusIndicator"
        anchors.fill: parent
        focused: root.activeFocus
        radius: root.borderRadius
        ringColor: FocusTheme.ringAgainst(root.resolvedFocusColor, root.focusGround)
        suppressGlow: true
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                if (typeof root.longPressAction === "function")
                    root.longPressAction()
            } else if (typeof root.tapAction === "function") {
                root.tapAction()
            }
        }
        onPressAndHold: mouse => {
            if (mouse.button === Qt.LeftButton && typeof root.longPressAction === "function")
                root.longPressAction()
        }
    }
}
