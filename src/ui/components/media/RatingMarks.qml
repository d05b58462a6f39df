import QtQuick
import TarvoTV
import TarvoTV.Design

// Rating marks as a wrapped row, one per source in the order given: a star
// or the source's image, the value, and with `showRatingLabels` the source's
// name under it; with `showRatingBadges` each on a small rounded plate.
// Mirrored in right-to-left languages.
Item {
    id: root
    // Rows with "source", "valueText", "label", "icon", "star", "personal".
    property alias marks: repeater.model
    property bool showRatingLabels: true
    property bool showRatingBadges: true
    readonly property alias count: repeater.count
    readonly property bool large: Window.window ? CardRules.largeRatingLayout(Window.window.width, Window.window.height) : true

    // The marks in one line; a narrower width wraps them.
    readonly property real lineWidth: {
        let width = 0
        let marks = 0
        for (let i = 0; i < flow.children.length; ++i) {
            const child = flow.children[i]
            if (child === repeater)
                continue
            width += child.width
            ++marks
        }
        return marks > 0 ? width + (marks - 1) * flow.spacing : 0
    }

    implicitWidth: lineWidth
    implicitHeight: repeater.count > 0 ? flow.implicitHeight : 0

    Flow {
        id: flow
        width: root.width
        spacing: 6
        Repeater {
            id: repeater
            delegate: Rectangle {
                id: mark
                required property string source
                required property string valueText
                required property string label
                required property string icon
                required property bool star
                required property bool personal
                objectName: "rating_" + source
                Accessible.role: Accessible.StaticText
                Accessible.name: label.length > 0 ? label + " " + valueText : valueText
                readonly property real padX: root.showRatingBadges ? (root.large ? 8 : 6) : 0
                readonly property real padY: root.showRatingBadges ? (root.large ? 4 : 3) : 0
                readonly property bool labelShown: root.showRatingLabels && label.length > 0
                readonly property real contentWidth: Math.max(valueRow.implicitWidth, labelShown ? labelText.implicitWidth : 0)
                width: contentWidth + 2 * padX
                height: content.implicitHeight + 2 * padY
                radius: Theme.radius(4)
                color: root.showRatingBadges ? Theme.withOpacity(Theme.colors.scrim, 0.45) : "transparent"
                border.width: root.showRatingBadges && Theme.borders.chipBorder.color.a > 0.5 ? Theme.borders.chipBorder.width : 0
                border.color: Theme.colors.accent
                Column {
                    id: content
                    x: mark.padX
                    y: mark.padY
                    width: mark.contentWidth
                    // The row and the label start at the reading side.
                    Row {
                        id: valueRow
                        width: mark.contentWidth
                        spacing: mark.star ? 4 : 5
                        Text {
                            visible: mark.star
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: "★"
                            font.pixelSize: root.large ? 16 : 14
                            lineHeight: 1
                            style: Text.Outline
                            styleColor: "#3A000000"
                            color: mark.personal ? Theme.colors.accent : "#FFC107"
                        }
                        Image {
                            visible: !mark.star && mark.icon.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            source: mark.icon
                            height: root.large ? 18 : 15
                            sourceSize.height: height * 2
                            fillMode: Image.PreserveAspectFit
                        }
                        SoftShadowText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: mark.valueText
                            color: Theme.colors.onSurface
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                    }
                    SoftShadowText {
                        id: labelText
                        visible: mark.labelShown
                        width: mark.contentWidth
                        horizontalAlignment: Text.AlignLeft // mirrored with the layout
                        text: mark.label
                        color: Theme.colors.onSurface
                        font.pixelSize: root.large ? 9 : 8
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }
}
