import QtQuick
import TarvoTV
import TarvoTV.Design

// How far the download managers have got with one quality of a requested
// title: a one-line caption (sizes or "Importing", and the percentage) above
// a thin bar that moves to each new value. Shown only where a download runs.
Item {
    id: root
    property real progress: 0
    property bool importing: false
    property real downloadedBytes: 0
    property real totalBytes: 0
    property string labelPrefix: ""
    // 1.1 on TV, 1 on the phone, else the desktop interface scale.
    readonly property real defaultScale: caption.defaultScale
    property real sizeFactor: defaultScale

    // Stops at 320 except on the phone layout.
    readonly property bool widthLimited: caption.widthLimited
    readonly property real barWidth: caption.widthLimited ? Math.min(width, 320) : width
    implicitWidth: caption.widthLimited ? 320 : 400
    implicitHeight: column.height

    SeerrDownloadCaption {
        id: caption
        progress: root.progress
        importing: root.importing
        downloadedBytes: root.downloadedBytes
        totalBytes: root.totalBytes
        labelPrefix: root.labelPrefix
        availableWidth: root.barWidth
    }

    Column {
        id: column
        width: root.barWidth
        spacing: 4 * root.sizeFactor

        Item {
            width: parent.width
            height: percentLabel.implicitHeight
            Text {
                id: leadingLabel
                objectName: "seerrDownloadCaptionLeading"
                anchors.left: parent.left
                width: caption.importingText !== "" ? parent.width : Math.max(0, parent.width - (separator.visible ? separator.implicitWidth : 0) - percentLabel.width)
                visible: text !== ""
                text: caption.importingText !== "" ? caption.importingText : caption.leadingText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12 * root.sizeFactor
                font.weight: Font.Medium
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            Text {
                id: separator
                anchors.right: percentLabel.left
                visible: caption.leadingText !== ""
                text: " · "
                textFormat: Text.PlainText
                font: percentLabel.font
                color: percentLabel.color
            }
            Text {
                id: percentLabel
                objectName: "seerrDownloadCaptionPercent"
                anchors.right: parent.right
                visible: text !== ""
                text: caption.percentText
                textFormat: Text.PlainText
                font.pixelSize: 12 * root.sizeFactor
                font.weight: Font.Medium
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
        }

        Rectangle {
            objectName: "seerrDownloadBar"
            width: parent.width
            height: 6 * root.sizeFactor
            radius: 4
            color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
            Rectangle {
                // From the reading side's start.
                anchors.left: parent.left
                width: parent.width * Math.max(0, Math.min(1, root.progress))
                height: parent.height
                radius: parent.radius
                color: Theme.colors.accent
                Behavior on width { NumberAnimation { duration: 600; easing.type: Easing.OutCubic } }
            }
        }
    }
}
