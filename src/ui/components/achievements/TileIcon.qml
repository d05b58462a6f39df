import QtQuick
import TarvoTV

// A tile's round icon: the tinted surface of `color` (inverted as the tile)
// behind the icon in `color`. `name` goes through the icon-name table;
// `iconKey` names a table key or Material icon directly.
Rectangle {
    id: root
    property string name
    property string iconKey: AchievementIcons.key(name)
    property color iconColor: FocusTheme.accent
    property bool inverted: false
    property real avatarRadius: 20

    implicitWidth: 2 * avatarRadius
    implicitHeight: 2 * avatarRadius
    radius: avatarRadius
    color: AchievementKit.tintedSurface(root.iconColor, root.inverted, FocusTheme.surface)
    Accessible.ignored: true

    AchievementIcon {
        anchors.centerIn: parent
        iconKey: root.iconKey
        size: root.avatarRadius * 1.2
        color: root.iconColor
    }
}
