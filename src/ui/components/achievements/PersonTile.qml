import QtQuick
import TarvoTV

// A person: avatar (radius 20, with the presence dot when `online` is
// given), name, an optional one-line subtitle and trailing part.
AchievementRow {
    id: tile
    property string userId
    property string userName
    property string subtitleText
    property var online: undefined
    property url imageUrl
    property Component trailingPart: null

    title: userName
    Accessible.description: subtitleText
    leading: Component {
        UserAvatar { userId: tile.userId; name: tile.userName; online: tile.online; radius: 20; imageUrl: tile.imageUrl; inverted: tile.inverted }
    }
    subtitle: tile.subtitleText.length > 0 ? subtitlePart : null
    trailing: trailingPart
    Component {
        id: subtitlePart
        Text {
            textFormat: Text.PlainText
            text: tile.subtitleText
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
}
