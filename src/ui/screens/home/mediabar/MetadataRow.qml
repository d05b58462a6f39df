import QtQuick
import TarvoTV
import TarvoTV.Design

// Year, age rating (as a badge), run time and genres of a slide, separated
// by dots, on the slides' text shadow; parts the slide lacks are left out,
// and with none the row takes no space.
Flow {
    id: root
    property var slide: ({})
    spacing: 2
    readonly property var parts: {
        const p = []
        if (slide.year) p.push({ text: slide.year, badge: false })
        if (slide.officialRating) p.push({ text: slide.officialRating, badge: true })
        if (slide.runtime) p.push({ text: slide.runtime, badge: false })
        if (slide.genres) p.push({ text: slide.genres, badge: false })
        return p
    }
    readonly property color ink: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.9)
    Repeater {
        model: root.parts
        Row {
            required property var modelData
            required property int index
            spacing: 2
            SlideText {
                visible: index > 0
                anchors.verticalCenter: parent.verticalCenter
                text: " \u2022 "
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.5)
                font.pixelSize: Theme.text.bodySmall.size || 12
            }
            Rectangle {
                visible: modelData.badge
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 10
                height: badgeText.implicitHeight + 2
                radius: Theme.radius(3)
                color: "transparent"
                border.color: Theme.borders.chipBorder.color
                border.width: Math.max(1, Theme.borders.chipBorder.width)
                SlideText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: modelData.text
                    color: root.ink
                    font.pixelSize: Theme.text.labelSmall.size || 11
                }
            }
            SlideText {
                visible: !modelData.badge
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.text
                color: root.ink
                font.pixelSize: Theme.text.bodySmall.size || 12
                font.weight: Font.DemiBold
            }
        }
    }
}
