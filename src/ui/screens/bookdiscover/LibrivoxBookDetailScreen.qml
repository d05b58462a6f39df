import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// An audiobook of the public audiobook catalogue: cover, facts, description,
// genres, readers and the links that open outside the application (only web
// addresses; no ZIP on TV). The author's name opens the author's audiobooks.
FocusScope {
    id: page
    objectName: "librivoxBookDetailScreen"
    property RoutePage route
    focus: true
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    LibrivoxBookDetailScreenModel {
        id: detail
        route: page.route
    }
    function openAuthor() { AppRouter.pushPage("LibrivoxAuthorBooksScreen", detail.authorBooks()) }
    function linkLabel(kind) {
        return kind === LibrivoxBookDetailScreenModel.LibrivoxPage ? L10n.tr.librivoxPage
             : kind === LibrivoxBookDetailScreenModel.InternetArchive ? L10n.tr.internetArchive
             : kind === LibrivoxBookDetailScreenModel.RssFeed ? L10n.tr.rssFeed : L10n.tr.downloadZip
    }
    function linkIcon(kind) {
        return kind === LibrivoxBookDetailScreenModel.LibrivoxPage ? "open_in_new"
             : kind === LibrivoxBookDetailScreenModel.InternetArchive ? "archive"
             : kind === LibrivoxBookDetailScreenModel.RssFeed ? "rss_feed" : "download"
    }
    Component.onCompleted: bar.backButton.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: "#0F182A" }
    DiscoverPageBar { id: bar; width: parent.width; title: L10n.tr.audiobookDetails; downTarget: links.count > 0 ? links.itemAt(0) : null }
    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 28
        clip: true
        Column {
            id: column
            x: 20
            y: 4
            width: page.width - 40
            Row {
                spacing: 16
                Rectangle {
                    width: 120
                    height: 180
                    radius: 14
                    clip: true
                    gradient: Gradient {
                        GradientStop { position: 0; color: detail.placeholderColor }
                        GradientStop { position: 1; color: Qt.rgba(detail.placeholderColor.r, detail.placeholderColor.g, detail.placeholderColor.b, 165 / 255) }
                    }
                    SfSymbol { anchors.centerIn: parent; icon: "headphones"; size: 40 }
                    ArtworkImage { anchors.fill: parent; visible: detail.cover.length > 0; source: detail.cover; cornerRadius: 14 }
                }
                Column {
                    width: column.width - 136
                    spacing: 8
                    Text {
                        objectName: "librivoxTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: detail.title
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Text {
                        objectName: "librivoxAuthorLink"
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: detail.author
                        color: "#9EDBFF"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        font.underline: true
                        TapHandler { onTapped: page.openAuthor() }
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: [detail.duration, detail.language,
                                    detail.sections > 0 ? L10n.tr.format("sectionCountLabel", [detail.sections]) : "",
                                    detail.copyrightYear > 0 ? String(detail.copyrightYear) : ""].filter(t => t.length > 0)
                            delegate: Rectangle {
                                required property string modelData
                                width: fact.implicitWidth + 20
                                height: fact.implicitHeight + 12
                                radius: height / 2
                                color: Qt.rgba(0, 0, 0, 44 / 255)
                                Text { id: fact; anchors.centerIn: parent; textFormat: Text.PlainText; text: modelData; color: "white"; font.pixelSize: 12; font.bold: true }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 22 }
            Text { textFormat: Text.PlainText; text: L10n.tr.overview; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { width: 1; height: 8 }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: detail.description.length > 0 ? detail.description : L10n.tr.noLibrivoxDescription
                color: "#D7E8F6"
                font.pixelSize: 14
                lineHeight: 1.5
            }
            Item { visible: detail.genres.length > 0; width: 1; height: 20 }
            Text { visible: detail.genres.length > 0; textFormat: Text.PlainText; text: L10n.tr.genres; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { visible: detail.genres.length > 0; width: 1; height: 10 }
            DiscoverChipFlow { width: parent.width; labels: detail.genres }
            Item { visible: detail.readers.length > 0; width: 1; height: 20 }
            Text { visible: detail.readers.length > 0; textFormat: Text.PlainText; text: L10n.tr.readers; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { visible: detail.readers.length > 0; width: 1; height: 8 }
            Text { visible: detail.readers.length > 0; width: parent.width; textFormat: Text.PlainText; wrapMode: Text.Wrap; text: detail.readers; color: "#D7E8F6"; font.pixelSize: 14; lineHeight: 1.45 }
            Item { width: 1; height: 24 }
            Text { textFormat: Text.PlainText; text: L10n.tr.openLinks; color: "white"; font.pixelSize: 18; font.bold: true }
            Item { width: 1; height: 12 }
            Flow {
                width: parent.width
                spacing: 10
                Repeater {
                    id: links
                    model: detail.links
                    delegate: DiscoverLinkButton {
                        required property var modelData
                        required property int index
                        objectName: "librivoxLink_" + modelData.kind
                        label: page.linkLabel(modelData.kind)
                        icon: page.linkIcon(modelData.kind)
                        KeyNavigation.left: index > 0 ? links.itemAt(index - 1) : null
                        KeyNavigation.right: index + 1 < links.count ? links.itemAt(index + 1) : null
                        KeyNavigation.up: bar.backButton
                        onActivated: detail.openLink(index)
                        onActiveFocusChanged: if (activeFocus) flick.contentY = Math.max(0, flick.contentHeight - flick.height)
                    }
                }
            }
        }
    }
}
