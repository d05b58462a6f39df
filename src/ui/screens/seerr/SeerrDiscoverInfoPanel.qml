import QtQuick
import TarvoTV
import TarvoTV.Design

// The selected title over the discover rows: name, year, rating, kind and
// three lines of overview in a box of fixed height, so the rows below never
// move; another title cross-fades the whole panel over 300 ms (the panel
// leaving keeps what it showed while it fades), the same title does not.
Item {
    id: root
    property SeerrDiscoverScreenModel screenModel
    property real topPadding: 0
    property real leftPadding: 64
    readonly property bool neon: Theme.isNeonPulse
    readonly property real overviewSize: Theme.text.bodySmall.size || 12
    readonly property real overviewHeight: overviewSize * 1.4 * 3 + 8
    readonly property color shadowColor: neon ? "black" : Theme.withOpacity(Theme.colors.scrim, 0.54)
    readonly property bool hasSelection: screenModel !== null && screenModel.hasSelection
    // The title the panel shows; a change of it cross-fades.
    property string shownKey: ""

    objectName: "seerrDiscoverInfoPanel"
    height: hasSelection ? topPadding + shown.implicitHeight + 2 : 120

    Connections {
        target: root.screenModel
        function onSelectionChanged() {
            const key = root.screenModel.hasSelection ? root.screenModel.selectedKey : ""
            if (key === root.shownKey)
                return
            if (root.shownKey.length > 0) {
                leaving.title = shown.title
                leaving.year = shown.year
                leaving.vote = shown.vote
                leaving.kind = shown.kind
                leaving.overview = shown.overview
                leaving.opacity = shown.opacity
            }
            root.shownKey = key
            crossFade.restart()
        }
    }
    ParallelAnimation {
        id: crossFade
        NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 300 }
        NumberAnimation { target: leaving; property: "opacity"; to: 0; duration: 300 }
    }

    component Panel: Column {
        id: panel
        property bool named: false
        property string title
        property string year
        property string vote
        property string kind
        property string overview
        // The padding at the start: at the right right to left.
        x: root.LayoutMirroring.enabled ? 48 : root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - 48
        spacing: 0
        Text {
            objectName: panel.named ? "seerrInfoTitle" : ""
            width: parent.width
            textFormat: Text.PlainText
            text: panel.title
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
            objectName: panel.named ? "seerrInfoFacts" : ""
            spacing: 0
            readonly property color factColor: root.neon ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.7)
            Text {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: panel.year
                color: parent.factColor
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
            Item {
                width: panel.year.length > 0 && panel.vote.length > 0 ? 12 : 0
                height: 1
            }
            SfSymbol {
                visible: panel.vote.length > 0
                anchors.verticalCenter: parent.verticalCenter
                icon: "star"
                size: 16
                color: "#FF9800"
            }
            Item { width: panel.vote.length > 0 ? 4 : 0; height: 1 }
            Text {
                objectName: panel.named ? "seerrInfoVote" : ""
                visible: text.length > 0
                textFormat: Text.PlainText
                text: panel.vote
                color: parent.factColor
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
            Item { width: 12; height: 1 }
            Text {
                textFormat: Text.PlainText
                text: panel.kind
                color: root.neon ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
        }
        Item { width: 1; height: 4 }
        Item {
            width: parent.width
            height: root.overviewHeight
            Text {
                objectName: panel.named ? "seerrInfoOverview" : ""
                width: parent.width
                textFormat: Text.PlainText
                text: panel.overview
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

    // The title shown, on top of the one leaving.
    Panel {
        id: leaving
        visible: opacity > 0
        opacity: 0
    }
    Panel {
        id: shown
        objectName: "seerrInfo_" + root.shownKey
        named: true
        visible: root.hasSelection
        title: root.screenModel ? root.screenModel.selectedTitle : ""
        year: root.screenModel ? root.screenModel.selectedYear : ""
        vote: root.screenModel ? root.screenModel.selectedVote : ""
        kind: root.screenModel ? root.screenModel.selectedKind : ""
        overview: root.screenModel ? root.screenModel.selectedOverview : ""
    }
}
