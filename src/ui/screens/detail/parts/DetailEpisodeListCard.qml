import QtQuick
import TarvoTV
import TarvoTV.Design

// A narrow episode card of the "More From This Season" row: the picture with
// its progress and watched mark, then one line of the title and runtime. The
// page's own episode is outlined.
FocusScope {
    id: root
    property string title
    property string runtime
    property string imageUrl
    property string route
    property real playedPercentage: 0
    property bool played: false
    property bool current: false
    property bool compact: false
    property real uiScale: 1
    property var keyHandler: null
    property var longPressAction: null
    // A hover counts while the pointer is the input in use: a card the keys
    // scroll under a resting pointer is not lit beside the focused one.
    readonly property bool active: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)
    readonly property real imageHeight: compact ? 100 : 124 * uiScale

    activeFocusOnTab: true
    implicitHeight: imageHeight + 4 + 10 + 17 + 6

    function open() {
        if (route.length > 0)
            AppRouter.push(route)
        return true
    }

    KeyPress {
        id: press
        select: true
        holdIsLongPress: true
        contextMenuIsLongPress: true
        onTapped: root.open()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.withOpacity("white", 0.06)
    }
    Column {
        width: parent.width
        Item {
            width: parent.width
            height: root.imageHeight
            ArtworkImage {
                anchors.fill: parent
                source: root.imageUrl
                cornerRadius: 8
                authorization: true
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 3
                visible: root.playedPercentage > 0
                color: Theme.withOpacity("black", 0.38)
                Rectangle {
                    width: parent.width * Math.min(1, root.playedPercentage / 100)
                    height: parent.height
                    color: Theme.colors.accent
                }
            }
            Rectangle {
                visible: root.played && root.playedPercentage === 0
                anchors { top: parent.top; right: parent.right; margins: 6 }
                width: 18; height: 18; radius: 9
                color: "#4CAF50"
                AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 12; color: "white" }
            }
        }
        Row {
            x: 8
            width: parent.width - 16
            topPadding: 6
            spacing: 4
            Text {
                width: parent.width - (runtimeLabel.visible ? runtimeLabel.width + 4 : 0)
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.text.bodySmall.size || 12
                font.weight: Font.DemiBold
                color: Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface
            }
            Text {
                id: runtimeLabel
                visible: root.runtime.length > 0
                text: root.runtime
                textFormat: Text.PlainText
                font.pixelSize: Theme.text.labelSmall.size || 11
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
            }
        }
    }
    // The focus frame; the page's own episode is marked faintly, not as a
    // second frame.
    Rectangle {
        objectName: "episodeListCardFocusFrame"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: root.active ? 1.5 : root.current ? 2.5 : 0
        border.color: root.active ? (Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor)
                                  : Theme.withOpacity(Theme.colors.onSurface, 0.3)
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.open() }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    Keys.onPressed: (event) => {
        if (root.keyHandler && root.keyHandler(event, false)) {
            event.accepted = true
            return
        }
        if (press.handleKey(event.key, DpadKeys.phaseOf(event, false)))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (press.handleKey(event.key, DpadKeys.phaseOf(event, true)))
            event.accepted = true
    }
}
