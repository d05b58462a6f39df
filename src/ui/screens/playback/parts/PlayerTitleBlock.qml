import QtQuick
import TarvoTV
import TarvoTV.Design

// The top bar's names: a series line over the title line, or the item's logo
// (sized by its aspect ratio) with the episode's title line under it.
Column {
    id: block
    objectName: "playerTitleBlock"
    // The player's PlayerTitleState.
    property var titles
    property real screenWidth: 1920
    readonly property bool hasLogo: titles && titles.logoSource.length > 0
    // Right to left the names stand at the right, a Latin title too.
    readonly property bool mirrored: LayoutMirroring.enabled
    spacing: 2

    Text {
        objectName: "playerSeriesLine"
        visible: !block.hasLogo && block.titles && block.titles.seriesLine.length > 0
        width: block.width
        text: block.titles ? block.titles.seriesLine : ""
        textFormat: Text.PlainText
        color: "#B3FFFFFF"
        font.pixelSize: 14
        horizontalAlignment: Text.AlignLeft // mirrored with the layout
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: logoBox
        objectName: "playerLogo"
        visible: block.hasLogo
        width: block.width
        // The ratio is kept while the source stays, so rebuilds do not jump.
        property real ratio: 0
        height: block.titles ? block.titles.logoHeight(ratio, block.screenWidth) : 64
        Image {
            id: logo
            objectName: "playerLogoImage"
            source: block.hasLogo ? block.titles.logoSource : ""
            x: block.mirrored ? parent.width - width : 0
            height: parent.height
            width: Math.min(parent.width, logoBox.ratio > 0 ? height * logoBox.ratio : parent.width)
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: block.mirrored ? Image.AlignRight : Image.AlignLeft
            asynchronous: true
            visible: status !== Image.Error
            onSourceChanged: logoBox.ratio = 0
            onStatusChanged: if (status === Image.Ready && implicitHeight > 0) logoBox.ratio = implicitWidth / implicitHeight
        }
        Text {
            objectName: "playerLogoFallback"
            visible: logo.status === Image.Error
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            text: block.titles ? block.titles.logoFallback : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            font.weight: 600
            horizontalAlignment: Text.AlignLeft // mirrored with the layout
            elide: Text.ElideRight
        }
    }
    Text {
        objectName: "playerTitle"
        visible: !block.hasLogo || (block.titles && block.titles.titleUnderLogo)
        width: block.width
        text: block.titles ? block.titles.titleLine : ""
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 18
        font.weight: 600
        horizontalAlignment: Text.AlignLeft // mirrored with the layout
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
