import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The current download in one line under the page: a spinning glyph, the
// title (with the batch count) and a thin bar, and the percentage or its
// state at the right, on the accent colour. A tap opens the downloads.
Rectangle {
    id: strip
    objectName: "downloadProgressBar"
    readonly property bool shown: downloads.stripVisible
    readonly property real shownHeight: visible ? height : 0

    visible: shown
    height: content.item ? content.item.implicitHeight + 12 : 0
    color: Theme.colors.accent
    Accessible.role: Accessible.Button
    Accessible.name: downloads.stripTitle

    ActiveDownloadsScreenModel { id: downloads }

    // Its parts are built only while a download shows.
    Loader {
        id: content
        anchors.fill: parent
        active: strip.shown
        sourceComponent: Item {
            implicitHeight: column.implicitHeight

            Row {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10
                ChromeIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "sync"
                    size: 16
                    color: Theme.colors.onAccent
                    RotationAnimation on rotation { running: strip.visible; from: 0; to: 360; duration: 1200; loops: Animation.Infinite }
                }
                Column {
                    id: column
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 16 - label.width - 20
                    spacing: 3
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: downloads.stripTitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.colors.onAccent
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: downloads.stripSubtitle
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: Theme.withOpacity(Theme.colors.onAccent, 0.8)
                    }
                    ProgressBar {
                        width: parent.width
                        height: 3
                        from: 0; to: 1
                        value: downloads.stripBar >= 0 ? downloads.stripBar : 0
                        indeterminate: downloads.stripBar < 0
                        background: Rectangle { implicitHeight: 3; radius: 1.5; color: Theme.withOpacity(Theme.colors.onAccent, 0.3) }
                    }
                }
                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: downloads.stripLabel
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.colors.onAccent
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: AppDialogs.requestPanel("downloads")
            }
        }
    }
}
