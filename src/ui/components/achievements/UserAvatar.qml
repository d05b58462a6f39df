import QtQuick
import QtQuick.Window
import TarvoTV

// A user's round picture: the user image at `imageUrl` (the screen gives
// the server's user-image address, or none) covering a 2r box decoded at
// its pixels, or the initials of the name on the tinted accent surface
// while there is no picture or it failed; a presence dot when `online` is
// true or false (not when undefined).
Item {
    id: avatar
    property string userId
    property string name
    property var online: undefined
    property real radius: 20
    property url imageUrl
    property bool inverted: false
    readonly property bool hasDot: online === true || online === false
    readonly property bool pictureShown: picture.status === CircularImage.Ready

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius
    Accessible.ignored: true

    Rectangle {
        id: initialsCircle
        anchors.fill: parent
        radius: avatar.radius
        visible: !avatar.pictureShown
        color: AchievementKit.tintedSurface(FocusTheme.accent, avatar.inverted, FocusTheme.surface)
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: AchievementKit.initials(avatar.name)
            font.pixelSize: Math.max(1, 0.7 * avatar.radius)
            font.weight: 600
            color: FocusTheme.accent
        }
    }
    // Round in every renderer: painted round, not clipped.
    CircularImage {
        id: picture
        anchors.fill: parent
        visible: avatar.pictureShown
        source: avatar.imageUrl
    }
    Rectangle {
        visible: avatar.hasDot
        width: 0.55 * avatar.radius
        height: width
        radius: width / 2
        x: avatar.width + 1 - width
        y: avatar.height + 1 - height
        color: avatar.online === true ? "#43A047" : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.35)
        border.width: 2
        border.color: FocusTheme.surface
    }
}
