import QtQuick
import TarvoTV
import TarvoTV.Design

// An item's ratings as a wrapped row of marks, chosen and ordered by the
// user's rating settings (RatingsRowModel).
Item {
    id: root
    property alias ratings: model.ratings
    property alias communityRating: model.communityRating
    property alias criticRating: model.criticRating
    property alias personalRating: model.personalRating
    property alias enableAdditionalRatings: model.enableAdditionalRatings
    property alias enabledRatings: model.enabledRatings
    property alias personalStars: model.personalStars
    property bool showRatingLabels: true
    property bool showRatingBadges: true
    readonly property alias count: repeater.count
    readonly property bool large: Window.window ? CardRules.largeRatingLayout(Window.window.width, Window.window.height) : true

    implicitWidth: flow.implicitWidth
    implicitHeight: repeater.count > 0 ? flow.implicitHeight : 0

    RatingsRowModel { id: model }

    Flow {
        id: flow
        width: root.width > 0 ? root.width : implicitWidth
        spacing: 6
        Repeater {
            id: repeater
            model: model.marks
            delegate: Rectangle {
                id: mark
                required property string source
                required property string valueText
                required property string label
                required property string icon
                required property bool star
                required property bool personal
                objectName: "rating_" + source
                readonly property real padX: root.showRatingBadges ? (root.large ? 8 : 6) : 0
                readonly property real padY: root.showRatingBadges ? (root.large ? 4 : 3) : 0
                width: content.implicitWidth + 2 * padX
                height: content.implicitHeight + 2 * padY
                radius: Theme.radius(4)
                color: root.showRatingBadges ? Theme.withOpacity(Theme.colors.scrim, 0.45) : "transparent"
                border.width: root.showRatingBadges && Theme.borders.chipBorder.color.a > 0.5 ? Theme.borders.chipBorder.width : 0
                border.color: Theme.colors.accent
                Column {
                    id: content
                    x: mark.padX
                    y: mark.padY
                    Row {
                        spacing: mark.star ? 4 : 5
                        Text {
                            visible: mark.star
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: "★"
                            font.pixelSize: root.large ? 16 : 14
                            lineHeight: 1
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
                        visible: root.showRatingLabels && mark.label.length > 0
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
