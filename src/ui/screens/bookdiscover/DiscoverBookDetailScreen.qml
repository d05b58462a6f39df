import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A book found in the public book catalogue: cover, title, author, year,
// then its overview and subjects, fetched by the page itself.
FocusScope {
    id: page
    objectName: "discoverBookDetailScreen"
    property RoutePage route
    focus: true
    readonly property real margin: width >= 1200 ? 72 : width >= 800 ? 40 : 20
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    DiscoverBookDetailScreenModel {
        id: detail
        route: page.route
    }
    Component.onCompleted: bar.backButton.forceActiveFocus()
    Keys.onUpPressed: flick.contentY = Math.max(0, flick.contentY - 120)
    Keys.onDownPressed: flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY + 120))

    Rectangle { anchors.fill: parent; color: "#0F182A" }
    DiscoverPageBar { id: bar; width: parent.width; title: L10n.tr.details }
    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 28
        clip: true
        Column {
            id: column
            x: page.margin
            y: 4
            width: page.width - 2 * page.margin
            Row {
                spacing: 16
                Rectangle {
                    width: 132
                    height: 198
                    radius: 16
                    color: "#2C77B7"
                    clip: true
                    SfSymbol { anchors.centerIn: parent; icon: "menu_book"; size: 32 }
                    ArtworkImage {
                        anchors.fill: parent
                        visible: detail.cover.length > 0
                        source: detail.cover
                        cornerRadius: 16
                    }
                }
                Column {
                    width: column.width - 148
                    spacing: 8
                    Text {
                        objectName: "discoverBookTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: detail.title
                        color: "white"
                        font.pixelSize: 24
                        font.bold: true
                        lineHeight: 1.15
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: detail.author
                        color: "#9EDBFF"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    Text {
                        visible: detail.year > 0
                        textFormat: Text.PlainText
                        text: L10n.tr.format("firstPublished", [detail.year])
                        color: "#BDD8EE"
                        font.pixelSize: 13
                    }
                }
            }
            Item { width: 1; height: 24 }
            Text { textFormat: Text.PlainText; text: L10n.tr.overview; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { width: 1; height: 8 }
            BusyIndicator { visible: detail.loading; running: visible; topPadding: 10; bottomPadding: 10; palette.dark: "#32B9E8" }
            Text {
                objectName: "discoverBookOverview"
                visible: !detail.loading
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: detail.description.length > 0 ? detail.description : L10n.tr.noOpenLibraryOverview
                color: "#D7E8F6"
                font.pixelSize: 14
                lineHeight: 1.5
            }
            Item { visible: detail.subjects.length > 0; width: 1; height: 20 }
            Text { visible: detail.subjects.length > 0; textFormat: Text.PlainText; text: L10n.tr.subjects; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { visible: detail.subjects.length > 0; width: 1; height: 10 }
            DiscoverChipFlow { objectName: "discoverBookSubjects"; width: parent.width; labels: detail.subjects }
        }
    }
}
