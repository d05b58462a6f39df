import QtQuick
import TarvoTV

// The hour-of-day chart: 24 bars in a 56-pixel band, each count ÷ peak
// (an empty hour a 2-pixel stub), with the labels 0, 6, 12, 18 and 23
// below. Nothing at all while every hour is 0.
Column {
    id: clock
    // 24 counts, hour 0 first.
    property var countsByHour: []
    readonly property var bars: AchievementKit.watchClockBars(countsByHour)

    width: parent ? parent.width : 360
    visible: bars.length > 0
    spacing: 4

    Row {
        objectName: "watchClockBand"
        width: clock.width
        height: 56
        Repeater {
            model: clock.bars.length
            Item {
                required property int index
                readonly property real fraction: clock.bars[index]
                width: clock.width / 24
                height: 56
                Rectangle {
                    objectName: "watchClockBar"
                    x: 1
                    width: parent.width - 2
                    height: AchievementKit.clockBarHeight(parent.fraction, 56)
                    anchors.bottom: parent.bottom
                    radius: 2
                    color: parent.fraction !== 0 ? FocusTheme.accent : AchievementKit.trackColor(false, FocusTheme.onSurface)
                }
            }
        }
    }
    Item {
        width: clock.width
        height: 16
        Repeater {
            id: labels
            model: ["0", "6", "12", "18", "23"]
            Text {
                required property int index
                required property string modelData
                x: index === 0 ? 0 : index === 4 ? clock.width - width : clock.width * index / 4 - width / 2
                textFormat: Text.PlainText
                text: modelData
                font.pixelSize: 12
                color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            }
        }
    }
}
