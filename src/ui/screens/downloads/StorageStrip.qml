import QtQuick
import TarvoTV
import TarvoTV.Design

// How much the downloads take: a bar split by kind of content (against the
// limit when one is set), the usage text and a chevron; select or a tap
// unfolds the legend of bytes per kind.
FocusScope {
    id: strip
    property string usageText
    property var segments: null
    property var legend: null
    property bool expanded: false
    property var upAction: null
    property var downAction: null
    signal toggled()

    implicitHeight: line.height + (legendFlow.visible ? legendFlow.height + 6 : 0)
    activeFocusOnTab: true

    function bucketColor(bucket) {
        switch (bucket) {
        case SavedMediaScreenBase.Movies: return Theme.colors.accent
        case SavedMediaScreenBase.TvShows: return Theme.semantic.statusAvailable
        case SavedMediaScreenBase.Music: return Theme.semantic.statusDownloading
        case SavedMediaScreenBase.Books: return Theme.semantic.statusRequested
        case SavedMediaScreenBase.Videos: return "#FF64B5F6"
        case SavedMediaScreenBase.Images: return "#FFFF9800"
        case SavedMediaScreenBase.Database: return Theme.semantic.statusPending
        }
        return Theme.withOpacity(Theme.colors.onSurface, 0.12)
    }

    FocusableWrapper {
        id: line
        objectName: "savedMediaStorage"
        focus: true
        width: parent.width
        height: 44
        borderRadius: 9
        fillOnFocus: true
        disableScale: true
        descendantsAreFocusable: false
        semanticLabel: strip.usageText
        Accessible.role: Accessible.Button
        tapAction: () => strip.toggled()
        upAction: () => { if (typeof strip.upAction === "function") strip.upAction() }
        downAction: () => { if (typeof strip.downAction === "function") strip.downAction() }
        leftAction: () => {}
        rightAction: () => {}

        Item {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            Row {
                id: bar
                anchors.left: parent.left
                anchors.right: usage.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                height: 8
                clip: true
                property real total: {
                    let sum = 0
                    for (let i = 0; i < segmentRepeater.count; ++i)
                        sum += segmentRepeater.itemAt(i) ? segmentRepeater.itemAt(i).weight : 0
                    return sum
                }
                Repeater {
                    id: segmentRepeater
                    model: strip.segments
                    delegate: Rectangle {
                        required property int bucket
                        required property real weight
                        height: bar.height
                        width: bar.total > 0 ? bar.width * weight / bar.total : 0
                        color: strip.bucketColor(bucket)
                    }
                }
            }
            Text {
                id: usage
                anchors.right: chevron.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width * 0.6)
                textFormat: Text.PlainText
                text: strip.usageText
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            ChromeIcon {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: strip.expanded ? "expand_less" : "expand_more"
                size: 18
                color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
            }
        }
    }

    Flow {
        id: legendFlow
        objectName: "savedMediaStorageLegend"
        visible: strip.expanded && legendRepeater.count > 0
        anchors.top: line.bottom
        anchors.topMargin: 6
        x: 12
        width: parent.width - 24
        spacing: 18
        Repeater {
            id: legendRepeater
            model: strip.legend
            delegate: Row {
                required property int bucket
                required property string text
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10; height: 10
                    radius: Theme.isPixel ? 0 : 2
                    color: strip.bucketColor(bucket)
                }
                Text {
                    textFormat: Text.PlainText
                    text: parent.text
                    font.pixelSize: 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.62)
                }
            }
        }
    }
}
