import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One server message: collapsed, its plain text in two lines; expanded, the
// Markdown body and its link button. Expanding an unread card marks it read.
FocusScope {
    id: card
    required property int index
    required property string messageId
    required property string title
    required property string body
    required property string plainBody
    required property string dateText
    required property int colorIndex
    required property bool read
    required property string actionLabel
    required property string actionUrl
    property bool expanded: false
    signal markRead(string id)
    readonly property color tone: ChromeFormat.messageColor(colorIndex)
    readonly property bool actionOffered: expanded && actionLabel !== "" && actionUrl !== ""

    activeFocusOnTab: true
    height: frame.height

    function toggle() {
        if (expanded && action.activeFocus)
            card.forceActiveFocus()
        expanded = !expanded
        if (expanded && !read)
            card.markRead(messageId)
    }
    function activate() { toggle(); return true }
    Keys.onPressed: event => {
        if (actionOffered && DpadKeys.isDownKey(event.key) && !action.activeFocus) {
            action.forceActiveFocus()
            event.accepted = true
        } else if (DpadKeys.oneShotSelect(event, false, () => card.toggle())) {
            event.accepted = true
        }
    }

    Rectangle {
        id: frame
        width: parent.width
        height: row.implicitHeight + 28
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surfaceVariant, 0.95)
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? card.tone : Theme.withOpacity(card.tone, 0.35)
        Behavior on height { NumberAnimation { duration: 150 } }
        Row {
            id: row
            x: 14; y: 14
            width: parent.width - 28
            spacing: 12
            ChromeIcon { icon: "info_outline"; size: 22; color: card.tone }
            Column {
                width: row.width - 34
                spacing: 0
                Row {
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: card.title !== "" ? card.title : L10n.tr.serverMessages
                        color: Theme.colors.onSurface; font.pixelSize: 15; font.weight: Font.DemiBold
                    }
                    Rectangle { visible: !card.read; width: 8; height: 8; radius: 4; color: card.tone; anchors.verticalCenter: parent.verticalCenter }
                }
                Text {
                    visible: card.dateText !== ""
                    topPadding: 2
                    textFormat: Text.PlainText
                    text: card.dateText
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5); font.pixelSize: 11
                }
                Text {
                    visible: card.body !== ""
                    topPadding: 6
                    width: parent.width
                    text: card.expanded ? card.body : card.plainBody
                    // rich text reviewed: the expanded body is Markdown with its images removed (bodyWithoutImages)
                    textFormat: card.expanded ? Text.MarkdownText : Text.PlainText
                    wrapMode: Text.WordWrap
                    maximumLineCount: card.expanded ? 1000 : 2
                    elide: Text.ElideRight
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
                    linkColor: Theme.colors.accent
                    font.pixelSize: 13
                    lineHeight: 1.35
                    onLinkActivated: link => {
                        const address = ChromeFormat.webLink(link)
                        if (address !== "")
                            AppDialogs.showQrOrLaunch(address, address)
                    }
                }
                Item { width: 1; height: card.actionOffered ? 10 : 0 }
                ChromeButton {
                    id: action
                    visible: card.actionOffered
                    text: card.actionLabel
                    minHeight: 32
                    fontSize: 13
                    Keys.onUpPressed: card.forceActiveFocus()
                    pressAction: () => AppDialogs.showQrOrLaunch(card.actionLabel, card.actionUrl)
                }
            }
        }
    }
    MouseArea { anchors.fill: frame; cursorShape: Qt.PointingHandCursor; onClicked: card.toggle(); z: -1 }
}
