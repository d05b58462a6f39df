import QtQuick
import TarvoTV
import TarvoTV.L10n

// One chat message: at the right for the user's own, at the left for
// others', at most 360 wide, on the tinted accent (own) or on-surface
// surface, corners at 14. Top to bottom: the sender (`showSender`), the
// picture, the text with its emoji, and the time line
// (achievement_rules::messageTimeLine) with, for the user's own, the read
// mark. On a TV it takes the focus: the select key runs `action`, or shows
// the picture when there is no action; the focus draws a 2-pixel border in
// the focus colour. Elsewhere a tap runs the action.
FocusScope {
    id: bubble
    property string senderName
    property string text
    property bool own: false
    property bool showSender: false
    property string timeLine
    property bool isRead: false
    property bool hasPicture: false
    property var pictureBytes
    property bool pictureLoadFailed: false
    // function(), or null.
    property var action: null
    readonly property bool tv: FocusEnvironment.isTV
    readonly property bool hasAction: typeof action === "function"
    readonly property bool selectable: hasAction || (hasPicture && !!picture.item && picture.item.ready === true)
    readonly property bool drawnFocused: tv && activeFocus && InputModeTracker.keyboardMode
    readonly property real maxBubbleWidth: Math.min(360, width)

    width: parent ? parent.width : 360
    implicitHeight: frame.height + 6
    activeFocusOnTab: tv
    Accessible.role: Accessible.ListItem
    Accessible.name: (showSender ? senderName + ": " : "") + (text.length > 0 ? text : L10n.tr.playlistTypePhoto)
    Accessible.description: timeLine
    Accessible.focusable: tv

    function runSelect() {
        if (hasAction)
            action()
        else if (hasPicture)
            showPhoto()
    }
    function showPhoto() {
        if (!picture.item || !picture.item.ready)
            return
        viewerLoader.active = true
        viewerLoader.item.open()
    }

    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => FocusScroll.ensureVisible(bubble, 0.5, 120))
    Keys.onPressed: event => {
        if (!tv || !selectable || !DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            runSelect()
        event.accepted = true
    }
    Keys.onReleased: event => { if (tv && selectable && DpadKeys.isSelectKey(event.key)) event.accepted = true }

    Rectangle {
        id: frame
        objectName: "bubbleFrame"
        y: 3
        x: bubble.own !== bubble.LayoutMirroring.enabled ? bubble.width - width : 0
        width: Math.min(bubble.maxBubbleWidth, column.implicitWidth + 24)
        height: column.implicitHeight + 14
        radius: 14
        color: AchievementKit.tintedSurface(bubble.own ? FocusTheme.accent : FocusTheme.onSurface, false, FocusTheme.surface)
        border.width: 2
        border.color: bubble.drawnFocused ? FocusEnvironment.focusColor : "transparent"

        MouseArea {
            anchors.fill: parent
            enabled: !bubble.tv && bubble.hasAction
            onClicked: bubble.action()
        }

        Column {
            id: column
            x: 12
            y: 8
            width: frame.width - 24
            spacing: 0
            readonly property real room: bubble.maxBubbleWidth - 24

            Text {
                objectName: "bubbleSender"
                visible: bubble.showSender
                textFormat: Text.PlainText
                text: bubble.senderName
                font.pixelSize: 12
                font.weight: 600
                color: FocusTheme.accent
                width: Math.min(implicitWidth, column.room)
                elide: Text.ElideRight
            }
            Item { width: 1; height: 4; visible: bubble.hasPicture }
            Loader {
                id: picture
                active: bubble.hasPicture
                visible: active
                sourceComponent: ChatImage {
                    bytes: bubble.pictureBytes
                    loadFailed: bubble.pictureLoadFailed
                    maximumWidth: column.room
                    onOpenRequested: bubble.showPhoto()
                }
            }
            Item { width: 1; height: 4; visible: bubble.hasPicture }
            EmojiText {
                id: body
                objectName: "bubbleText"
                visible: bubble.text.length > 0
                width: Math.min(implicitWidth, column.room)
                text: bubble.text
                font.pixelSize: 15
                color: FocusTheme.onSurface
            }
            Item { width: 1; height: 2 }
            Row {
                spacing: 4
                Text {
                    objectName: "bubbleTime"
                    textFormat: Text.PlainText
                    text: bubble.timeLine
                    font.pixelSize: 11
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                }
                AchievementIcon {
                    objectName: "bubbleReadMark"
                    visible: bubble.own
                    iconKey: bubble.isRead ? "done_all" : "done"
                    size: 14
                    color: bubble.isRead ? "#43A047" : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                    Accessible.role: Accessible.Graphic
                    Accessible.name: bubble.isRead ? L10n.tr.chatSeen : L10n.tr.chatSent
                }
            }
        }
    }

    Loader {
        id: viewerLoader
        active: false
        sourceComponent: PhotoViewerDialog {
            bytes: bubble.pictureBytes
            onClosed: viewerLoader.active = false
        }
    }
}
