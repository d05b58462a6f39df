import QtQuick
import TarvoTV
import TarvoTV.Design

// The selected title over the discover rows: name, year, rating, kind and
// three lines of overview in a box of fixed height, so the rows below never
// move; a new title cross-fades the whole panel.
Item {
    id: root
    property SeerrDiscoverScreenModel screenModel
    property real topPadding: 0
    property real leftPadding: 64
    readonly property bool neon: Theme.isNeonPulse
    readonly property real overviewSize: Theme.text.bodySmall.size || 12
    readonly property real overviewHeight: overviewSize * 1.4 * 3 + 8
    readonly property color shadowColor: neon ? "black" : Theme.withOpacity(Theme.colors.scrim, 0.54)

    objectName: "seerrDiscoverInfoPanel"
    height: screenModel && screenModel.hasSelection ? topPadding + column.implicitHeight + 2 : 120

    Column {
        id: column
        objectName: "seerrInfo_" + (root.screenModel ? root.screenModel.selectedKey : "")
        visible: root.screenModel !== null && root.screenModel.hasSelection
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - 48
        spacing: 0
        opacity: 1
        Behavior on opacity { NumberAnimation { duration: 150 } }
        Text {
            objectName: "seerrInfoTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: root.screenModel ? root.screenModel.selectedTitle : ""
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.onSurface
            style: Text.Raised
            styleColor: root.shadowColor
            font.pixelSize: Theme.text.headlineSmall.size || 24
            font.weight: Font.Bold
        }
        Item { width: 1; height: 2 }
        Row {
            objectName: "seerrInfoFacts"
            spacing: 0
            readonly property color factColor: root.neon ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.7)
            Text {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.screenModel ? root.screenModel.selectedYear : ""
                color: parent.factColor
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
            Item {
                width: root.screenModel && root.screenModel.selectedYear.length > 0 && root.screenModel.selectedVote.length > 0 ? 12 : 0
                height: 1
            }
            SfSymbol {
                visible: root.screenModel !== null && root.screenModel.selectedVote.length > 0
                anchors.verticalCenter: parent.verticalCenter
                icon: "star"
                size: 16
                color: "#FF9800"
            }
            Item { width: root.screenModel && root.screenModel.selectedVote.length > 0 ? 4 : 0; height: 1 }
            Text {
                objectName: "seerrInfoVote"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.screenModel ? root.screenModel.selectedVote : ""
                color: parent.factColor
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
            Item { width: 12; height: 1 }
            Text {
                textFormat: Text.PlainText
                text: root.screenModel ? root.screenModel.selectedKind : ""
                color: root.neon ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
        }
        Item { width: 1; height: 4 }
        Item {
            width: parent.width
            height: root.overviewHeight
            Text {
                objectName: "seerrInfoOverview"
                width: parent.width
                textFormat: Text.PlainText
                text: root.screenModel ? root.screenModel.selectedOverview : ""
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.4
                color: root.neon ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.8)
                style: Text.Raised
                styleColor: root.shadowColor
                font.pixelSize: root.overviewSize
            }
        }
    }
}
