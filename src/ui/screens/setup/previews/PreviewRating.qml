import QtQuick
import TarvoTV.Design

// The community rating: an amber star and the rating with one decimal;
// nothing without a rating.
Row {
    property var item: ({})
    readonly property string rating: item ? item.community || "" : ""
    visible: rating.length > 0
    spacing: 4
    SfSymbol { icon: "star"; size: 16; color: "#FFFFC107"; anchors.verticalCenter: parent.verticalCenter }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.rating
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Bold
        color: Theme.colors.onSurface
    }
}
