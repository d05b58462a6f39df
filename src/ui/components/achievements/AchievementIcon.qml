import QtQuick
import TarvoTV

// An achievements icon: `name` is the plugin's icon name, looked up in the
// icon-name table (the trophy when it is missing); `iconKey` draws a key of
// the table or a Material icon by its own name instead.
Item {
    id: root
    property string name
    property string iconKey: AchievementIcons.key(name)
    property real size: 24
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.fill: parent
        text: AchievementIcons.glyphText(root.iconKey)
        textFormat: Text.PlainText
        font.family: AchievementIcons.glyphFamily(root.iconKey)
        font.pixelSize: Math.max(1, root.size)
        color: root.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
