import QtQuick
import TarvoTV
import TarvoTV.Design

// An episode as a wide card (the season page's list) or as the next-up card:
// the 16:9 thumbnail with its progress, the title, runtime and overview.
// Select opens the episode on release; held 500 ms (or the context-menu key)
// it opens the context menu. The next-up card has no long press and a play
// mark at its right end.
FocusScope {
    id: root
    property string title
    property string runtime
    property string overview
    property string imageUrl
    property string route
    property real playedPercentage: 0
    property bool played: false
    property bool current: false
    property bool nextUp: false
    property bool compact: false
    property real uiScale: 1
    property bool growOnFocus: false
    property var keyHandler: null
    property var longPressAction: null
    readonly property bool active: activeFocus || hover.hovered

    activeFocusOnTab: true
    implicitHeight: nextUp ? (compact ? 100 : 120 * uiScale) : (compact ? 90 : 110 * uiScale)
    scale: active && growOnFocus ? 1.02 : 1
    Behavior on scale { NumberAnimation { duration: 120 } }

    function open() {
        if (route.length > 0)
            AppRouter.push(route)
        return true
    }

    LongPressSelect {
        id: press
        onSelected: root.open()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.isNeonPulse ? "transparent" : Theme.withOpacity("white", root.nextUp ? 0.08 : 0.06)
    }
    // The thumbnail, the texts and the play mark stand at fixed places: no
    // positioner; the marks are built only for the cards that show them.
    readonly property real gap: 16 * (compact ? 1 : uiScale)
    readonly property real playMarkSize: 40 * (compact ? 1 : uiScale)
    Item {
        id: thumb
        width: root.nextUp ? (root.compact ? 178 : 213 * root.uiScale) : (root.compact ? 160 : 196 * root.uiScale)
        height: root.height
        ArtworkImage {
            anchors.fill: parent
            source: root.imageUrl
            cornerRadius: 8
            authorization: true
        }
        Loader {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 3
            active: root.playedPercentage > 0
            sourceComponent: Rectangle {
                color: Theme.withOpacity("black", 0.38)
                Rectangle {
                    width: parent.width * Math.min(1, root.playedPercentage / 100)
                    height: parent.height
                    color: Theme.colors.accent
                }
            }
        }
        Loader {
            anchors { top: parent.top; right: parent.right; margins: 6 }
            active: root.played && !root.nextUp
            sourceComponent: Rectangle {
                width: 20; height: 20; radius: 10
                color: Theme.colors.accent
                AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 14; color: "white" }
            }
        }
    }
    Column {
        id: texts
        x: thumb.width + root.gap
        width: root.width - thumb.width - 2 * root.gap - (root.nextUp ? root.playMarkSize + root.gap : 0) + 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.text.titleMedium.size || 16
            font.weight: Font.DemiBold
            color: Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface
        }
        Text {
            visible: root.runtime.length > 0
            text: root.runtime
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodySmall.size || 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
        }
        Text {
            width: parent.width
            visible: root.overview.length > 0
            text: root.overview
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: root.nextUp ? 3 : 2
            elide: Text.ElideRight
            font.pixelSize: Theme.text.bodySmall.size || 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
    }
    Loader {
        x: texts.x + texts.width + root.gap
        anchors.verticalCenter: parent.verticalCenter
        active: root.nextUp
        sourceComponent: AdaptiveIcon {
            icon: "play_circle_outline"
            size: root.playMarkSize
            color: Theme.withOpacity("white", 0.54)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: root.active || (root.current && !root.nextUp) ? 1.5 : 0
        border.color: root.active ? (Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor)
                                  : (Theme.isNeonPulse ? "#00FFFF" : Theme.withOpacity(Theme.colors.accent, 0.7))
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.open() }
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: !root.nextUp
        onTapped: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    Keys.onPressed: (event) => {
        if (root.keyHandler && root.keyHandler(event, false)) {
            event.accepted = true
            return
        }
        if (root.nextUp) {
            if (DpadKeys.isActivateKey(event)) {
                root.open()
                event.accepted = true
            }
            return
        }
        if (press.handleKey(event.key, DpadKeys.phaseOf(event, false)))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (!root.nextUp && press.handleKey(event.key, DpadKeys.phaseOf(event, true)))
            event.accepted = true
    }
}
