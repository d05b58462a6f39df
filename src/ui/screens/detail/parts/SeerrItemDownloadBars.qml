import QtQuick
import TarvoTV

// The request service's running downloads of a page's title, one bar per
// quality (HD first), under the page's action row. Not a focus stop; takes
// no space without a download.
Column {
    id: root
    property var downloads // label, progress, importing, downloadedBytes, totalBytes

    visible: bars.count > 0
    spacing: 8

    Repeater {
        id: bars
        model: root.downloads
        delegate: SeerrDownloadProgressBar {
            required property string label
            required progress
            required importing
            required downloadedBytes
            required totalBytes
            objectName: "seerrItemDownload_" + (label.length > 0 ? label : "HD")
            width: widthLimited ? Math.min(320, root.width) : root.width
            labelPrefix: label
        }
    }
}
