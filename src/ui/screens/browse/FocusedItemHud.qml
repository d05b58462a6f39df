import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The focused card's panel in a browsing page's header: the name, the
// metadata line (year, run time, a series' status chip, the age rating and
// the resolution chips) and the ratings row. Its height stays the same with
// nothing focused; a new item fades in over 200 ms.
Item {
    id: hud
    property FocusedItemPanel panel
    property real scale: 1

    height: (panel && panel.ratingLabels ? 105 : 86) * scale
    clip: true

    component Chip: Rectangle {
        property string label
        property color fill: Qt.rgba(1, 1, 1, 38 / 255)
        visible: label.length > 0
        width: chipText.implicitWidth + 12
        height: chipText.implicitHeight + 4
        radius: 4
        color: fill
        Text {
            id: chipText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: parent.label
            color: "white"
            font.pixelSize: 11
            font.weight: Font.Black
        }
    }

    Column {
        id: content
        objectName: "focusedItemHudContent"
        width: parent.width
        spacing: 2
        visible: hud.panel !== null && hud.panel.itemId.length > 0

        Text {
            objectName: "focusedItemHudTitle"
            width: parent.width
            // At the reading start, a Latin name too.
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            text: hud.panel ? hud.panel.title : ""
            color: "white"
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Flow {
            objectName: "focusedItemHudFacts"
            width: parent.width
            spacing: 8
            Repeater {
                model: hud.panel ? hud.panel.facts : []
                delegate: Text {
                    required property string modelData
                    height: 20
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: modelData
                    color: Qt.rgba(1, 1, 1, 179 / 255)
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
            }
            Chip {
                objectName: "focusedItemHudStatus"
                y: 2
                label: !hud.panel || hud.panel.status === FocusedItemPanel.None ? ""
                     : hud.panel.status === FocusedItemPanel.Continuing ? L10n.tr.continuing : L10n.tr.ended
                fill: hud.panel && hud.panel.status === FocusedItemPanel.Continuing ? "#22C55E" : "#EF4444"
            }
            Chip {
                objectName: "focusedItemHudRating"
                y: 2
                label: hud.panel ? hud.panel.officialRating : ""
            }
            Chip {
                objectName: "focusedItemHudResolution"
                y: 2
                label: hud.panel ? hud.panel.resolution : ""
            }
        }
        Item { width: 1; height: 2 }
        RatingsRow {
            objectName: "focusedItemHudRatings"
            width: parent.width
            ratings: hud.panel ? hud.panel.ratings : ({})
            communityRating: hud.panel ? hud.panel.communityRating : undefined
            criticRating: hud.panel ? hud.panel.criticRating : undefined
            personalRating: hud.panel ? hud.panel.personalRating : undefined
            enableAdditionalRatings: hud.panel ? hud.panel.additionalRatings : false
            enabledRatings: hud.panel ? hud.panel.enabledRatings : ""
            showRatingLabels: hud.panel ? hud.panel.ratingLabels : true
            showRatingBadges: hud.panel ? hud.panel.ratingBadges : true
        }
    }

    Connections {
        target: hud.panel
        function onItemChanged() { fadeIn.restart() }
    }
    NumberAnimation {
        id: fadeIn
        target: content
        property: "opacity"
        from: 0
        to: 1
        duration: 200
    }
}
