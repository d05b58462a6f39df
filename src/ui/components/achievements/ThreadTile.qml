import QtQuick
import TarvoTV

// A conversation of the chats list: the unread badge around the groups icon
// or the other user's avatar, the name (bold while unread), the preview
// line with its emoji (achievement_rules::threadPreview) and the relative
// time of the last message.
AchievementRow {
    id: tile
    property string otherUserId
    property string otherUserName
    property bool isGroup: false
    property int unreadCount: 0
    property string previewText
    property string timeText
    property url imageUrl
    // function(), opening the conversation.
    property var open: null

    action: open
    title: otherUserName
    titleWeight: unreadCount >= 1 ? Font.Bold : Font.Normal
    Accessible.description: previewText

    leading: Component {
        UnreadBadge {
            count: tile.unreadCount
            Loader {
                sourceComponent: tile.isGroup ? groupIcon : personAvatar
            }
        }
    }
    subtitle: Component {
        EmojiText {
            width: parent ? parent.width : 0
            text: tile.previewText
            maximumLineCount: 1
            font.pixelSize: 12
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
    trailing: tile.timeText.length > 0 ? timePart : null
    Component {
        id: timePart
        Text {
            textFormat: Text.PlainText
            text: tile.timeText
            font.pixelSize: 11
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
    Component { id: groupIcon; TileIcon { iconKey: "groups"; iconColor: AchievementKit.hueOn(FocusTheme.accent, tile.inverted); inverted: tile.inverted } }
    Component { id: personAvatar; UserAvatar { userId: tile.otherUserId; name: tile.otherUserName; radius: 20; imageUrl: tile.imageUrl; inverted: tile.inverted } }
}
