import QtQuick
import TarvoTV
import TarvoTV.Design

// The one-line facts of an item (FactsLineModel), or a summary's parts,
// separated by dots.
Item {
    id: root
    property alias item: facts.item
    property alias showCommunityRating: facts.showCommunityRating
    property alias summary: facts.summary
    readonly property alias count: repeater.count
    readonly property color partColor: Theme.withOpacity(Theme.colors.onSurface, 0.8)
    readonly property real fontSize: Theme.text.bodySmall.size || 12

    implicitHeight: repeater.count > 0 ? flow.implicitHeight : 0

    FactsLineModel { id: facts }

    Flow {
        id: flow
        width: root.width
        spacing: 4
        Repeater {
            id: repeater
            model: facts.parts
            delegate: Row {
                id: part
                required property int kind
                required property string text
                required property bool last
                spacing: 4
                Rectangle {
                    visible: part.kind === FactsLineModel.Badge
                    width: badgeText.implicitWidth + 10
                    height: badgeText.implicitHeight + 2
                    color: Theme.borders.chipBackground
                    border.width: Theme.borders.chipBorder.width
                    border.color: Theme.borders.chipBorder.color
                    radius: Theme.radius(Theme.borders.chipRadius.value)
                    SoftShadowText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: part.text
                        color: root.partColor
                        font.pixelSize: Theme.text.labelSmall.size || 11
                    }
                }
                SfSymbol {
                    visible: part.kind === FactsLineModel.Rating
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "star"
                    size: 14
                    color: "#FFC107"
                }
                SoftShadowText {
                    visible: part.kind !== FactsLineModel.Badge
                    text: part.text
                    color: root.partColor
                    font.pixelSize: root.fontSize
                }
                SoftShadowText {
                    visible: !part.last
                    text: "•"
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                    font.pixelSize: root.fontSize
                }
            }
        }
    }
}
