import QtQuick
import TarvoTV
import TarvoTV.Design

// The icon of the personal rating button: the user's own rating as a thumb,
// as a star filled from the left edge by `fill`, or as a number out of ten.
Item {
    id: root
    property string style: "thumbs"
    property real rating: -1
    property int like: -1
    // The star's filled share (stars), and the number shown (numeric).
    property real fill: 0
    property string numberText: ""
    property real size: 27
    property color color: "white"

    implicitWidth: style === "numeric" ? numeric.implicitWidth : size
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    AdaptiveIcon {
        anchors.centerIn: parent
        visible: root.style === "thumbs"
        icon: root.like === 1 ? "thumb_up" : root.like === 0 ? "thumb_down" : "thumb_up_outlined"
        size: 0.85 * root.size
        color: root.color
    }

    Item {
        id: star
        objectName: "ratingStar"
        anchors.centerIn: parent
        visible: root.style === "stars"
        width: 0.82 * root.size
        height: width
        AdaptiveIcon {
            anchors.centerIn: parent
            icon: root.fill >= 1 ? "star" : "star_border"
            size: star.width
            color: root.color
        }
        // The filled part, cut at `fill` of the width with a hard edge.
        Item {
            objectName: "ratingStarFill"
            visible: root.fill > 0 && root.fill < 1
            width: star.width * root.fill
            height: star.height
            clip: true
            AdaptiveIcon {
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                width: star.width
                icon: "star"
                size: star.width
                color: root.color
            }
        }
    }

    Row {
        id: numeric
        anchors.centerIn: parent
        visible: root.style === "numeric"
        Text {
            id: number
            text: root.numberText
            textFormat: Text.PlainText
            color: root.color
            font.pixelSize: 0.58 * root.size
            font.weight: Font.ExtraBold
            lineHeight: 1.0
        }
        Text {
            anchors.baseline: number.baseline
            text: " / 10"
            textFormat: Text.PlainText
            color: Theme.withOpacity(root.color, 0.82)
            font.pixelSize: 0.28 * root.size
            font.weight: Font.Bold
            lineHeight: 1.0
        }
    }
}
