import QtQuick
import TarvoTV
import TarvoTV.Design

// One person of the people rail: a round portrait (the person icon without
// one), the name and the role centred below on at most two lines each; it
// grows a little while active. The rail's row keeps the focus and sets
// `focused`.
NouveauMediaRailCardBase {
    id: card
    property string imageUrl: ""
    property real avatarSize: 120
    property bool phone: false
    readonly property color onSurface: Theme.colors.onSurface

    implicitWidth: 140
    implicitHeight: column.implicitHeight
    transformOrigin: Item.Top
    scale: card.active && !card.phone ? 1.025 : 1
    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Column {
        id: column
        width: card.width
        Rectangle {
            id: portrait
            anchors.horizontalCenter: parent.horizontalCenter
            width: card.avatarSize
            height: card.avatarSize
            radius: width / 2
            color: "transparent"
            border.width: card.focused ? 2 : 1
            border.color: card.focused ? Theme.withOpacity(card.onSurface, 0.96)
                                       : Theme.withOpacity(card.onSurface, card.phone ? 0.12 : 0.08)
            Behavior on border.width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            Rectangle {
                id: disc
                anchors.fill: parent
                anchors.margins: card.phone ? 2 : 3
                radius: width / 2
                clip: true
                color: Theme.withOpacity(card.onSurface, 0.06)
                ArtworkImage {
                    id: image
                    anchors.fill: parent
                    source: card.imageUrl
                    fillMode: Image.PreserveAspectCrop
                    authorization: true
                    cornerRadius: width / 2
                    visible: card.imageUrl.length > 0 && status === Image.Ready
                }
                AdaptiveIcon {
                    anchors.centerIn: parent
                    visible: !image.visible
                    icon: "person"
                    size: card.avatarSize * 0.34
                    color: Theme.withOpacity(card.onSurface, 0.38)
                }
            }
        }
        Item { width: 1; height: card.phone ? 10 : 16 }
        Text {
            objectName: "nouveauPersonName"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: card.phone ? 13.5 : (Theme.text.bodyMedium.size || 14)
            font.weight: card.active && !card.phone ? Font.Bold : Font.DemiBold
            color: Theme.withOpacity(card.onSurface, card.phone ? 0.94 : card.active ? 1 : 0.88)
        }
        Item { visible: role.visible; width: 1; height: card.phone ? 4 : 6 }
        Text {
            id: role
            objectName: "nouveauPersonRole"
            visible: text.length > 0
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: card.phone ? 12 : (Theme.text.bodySmall.size || 13)
            color: Theme.withOpacity(card.onSurface, card.phone ? 0.58 : card.active ? 0.7 : 0.52)
        }
    }
}
