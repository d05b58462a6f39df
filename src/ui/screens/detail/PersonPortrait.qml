import QtQuick
import TarvoTV
import TarvoTV.Design

// A person's round portrait inside a 3 px ring (the accent under the neon
// theme, else the focus colour) on a faint plate; without a picture, a
// person icon. The modern and spotlight heroes show it.
Rectangle {
    id: portrait
    property string source
    radius: width / 2
    color: Theme.withOpacity("white", 0.1)
    border.width: 3
    border.color: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    Text {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: Theme.iconText("person")
        font.family: Theme.iconFontFamily
        textFormat: Text.PlainText
        font.pixelSize: 48
        color: Theme.withOpacity("white", 0.54)
    }
    ArtworkImage {
        id: picture
        objectName: "personPortraitImage"
        anchors.fill: parent
        anchors.margins: 3
        visible: portrait.source.length > 0
        source: portrait.source
        authorization: true
        cornerRadius: width / 2
    }
}
