import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/live-tv": the title over four large cards that open the guide, the
// recordings, the schedule and the series recordings; the first card has the
// focus when the page opens.
FocusScope {
    id: page
    objectName: "liveTvScreen"
    property RoutePage route
    focus: true

    readonly property int columns: width >= 1100 ? 2 : 1
    readonly property var entries: [
        { icon: "live_tv", title: L10n.tr.guide, location: "/live-tv/guide", name: "liveTvMenuGuide" },
        { icon: "fiber_dvr", title: L10n.tr.recordings, location: "/live-tv/recordings", name: "liveTvMenuRecordings" },
        { icon: "schedule", title: L10n.tr.schedule, location: "/live-tv/schedule", name: "liveTvMenuSchedule" },
        { icon: "repeat", title: L10n.tr.seriesRecordings, location: "/live-tv/series-recordings", name: "liveTvMenuSeries" }
    ]

    Rectangle { anchors.fill: parent; color: "black" }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#0B1A3A" }
            GradientStop { position: 0.55; color: "#10265A" }
            GradientStop { position: 1.0; color: Theme.withOpacity(Theme.colors.accent, 0.18) }
        }
    }

    Column {
        id: content
        width: Math.min(1240, page.width - 48)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        spacing: 0
        // The title and the subtitle from the reading start.
        Text {
            objectName: "liveTvTitle"
            anchors.left: parent.left
            text: "Live TV"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 32
            font.weight: Font.ExtraBold
        }
        Item { width: 1; height: 10 }
        Text {
            anchors.left: parent.left
            text: L10n.tr.guide
            textFormat: Text.PlainText
            color: Theme.withOpacity("white", 0.7)
            font.pixelSize: 18
        }
        Item { width: 1; height: 28 }
        Grid {
            id: grid
            columns: page.columns
            rowSpacing: 20
            columnSpacing: 20
            readonly property real cellWidth: (content.width - (columns - 1) * columnSpacing) / columns
            Repeater {
                id: menuRepeater
                model: page.entries
                delegate: FocusableWrapper {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: modelData.name
                    width: grid.cellWidth
                    height: width / (page.columns === 2 ? 2.8 : 3.6)
                    autofocus: index === 0
                    focus: index === 0
                    borderRadius: 24
                    disableScale: true
                    semanticLabel: modelData.title
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    tapAction: () => AppRouter.push(card.modelData.location)
                    KeyNavigation.right: page.columns === 2 && index % 2 === 0 ? repeaterItem(index + 1) : null
                    KeyNavigation.left: page.columns === 2 && index % 2 === 1 ? repeaterItem(index - 1) : null
                    KeyNavigation.down: repeaterItem(index + page.columns)
                    KeyNavigation.up: repeaterItem(index - page.columns)
                    scale: activeFocus ? 1.02 : 1.0
                    Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
                    Rectangle {
                        anchors.fill: parent
                        radius: 24
                        color: "#CC14224A"
                        border.color: card.activeFocus ? Theme.colors.accent : Theme.withOpacity("white", 0.12)
                        border.width: card.activeFocus ? 2.4 : 1
                        Behavior on border.color { ColorAnimation { duration: 140 } }
                        Row {
                            anchors.fill: parent
                            anchors.margins: 24
                            spacing: 20
                            Rectangle {
                                width: 72; height: 72
                                anchors.verticalCenter: parent.verticalCenter
                                radius: 20
                                color: Theme.withOpacity(Theme.colors.accent, 0.16)
                                SfSymbol { anchors.centerIn: parent; icon: card.modelData.icon; size: 34; color: "white" }
                            }
                            Text {
                                width: parent.width - 72 - 28 - 40
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignLeft
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: "white"
                                font.pixelSize: 24
                                font.bold: true
                                // A long word on a narrow card (a phone's) takes a
                                // smaller size before it is cut.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 16
                            }
                            SfSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                                size: 28
                                color: Theme.withOpacity("white", card.activeFocus ? 0.92 : 0.55)
                            }
                        }
                    }
                }
            }
        }
    }

    function repeaterItem(i) {
        return i >= 0 && i < menuRepeater.count ? menuRepeater.itemAt(i) : null
    }
}
