import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The next-up card at the lower right: artwork, episode chip and title, a
// countdown and the Play Next and close buttons. It reports presses and the
// end of its countdown; the player decides what they do.
Item {
    id: card
    objectName: "nextUpOverlay"
    property var prompts
    readonly property bool minimal: prompts ? prompts.nextUpMinimal : false
    readonly property int countdownMs: prompts ? prompts.nextUpCountdownMs : 0
    readonly property string style: prompts ? prompts.countdownStyle : "both"
    readonly property bool showRing: (style === "progressBar" || style === "both") && countdownMs > 0
    readonly property bool showClock: (style === "timer" || style === "both") && countdownMs > 0
    readonly property bool artwork: prompts && prompts.nextUpImage.length > 0 && !minimal
    property real progress: 0
    property alias playButton: playButton
    property alias closeButton: closeButton
    width: minimal ? 300 : 340
    height: column.implicitHeight

    // Each presentation starts the countdown once; rebuilds leave it running.
    function restart() {
        countdown.stop()
        progress = 0
        if (countdownMs > 0) {
            countdown.duration = countdownMs
            countdown.start()
        }
    }
    Connections {
        target: card.prompts
        function onNextUpGenerationChanged() { if (card.visible) card.restart() }
    }
    onVisibleChanged: if (visible) restart(); else countdown.stop()
    NumberAnimation {
        id: countdown
        target: card
        property: "progress"
        from: 0; to: 1
        onFinished: if (card.visible && card.prompts) card.prompts.nextUpCountdownComplete()
    }

    component HeaderRow: Item {
        property color textColor
        implicitHeight: upNext.implicitHeight
        Text {
            id: upNext
            width: parent.width - clock.width
            text: L10n.tr.upNext.toUpperCase()
            textFormat: Text.PlainText
            color: parent.textColor
            font.pixelSize: card.minimal ? 11 : 12
            font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
            font.weight: Font.DemiBold
        }
        Text {
            id: clock
            objectName: "nextUpClock"
            anchors.right: parent.right
            visible: card.showClock
            text: card.prompts ? card.prompts.endsInText(card.countdownMs, card.progress) : ""
            textFormat: Text.PlainText
            color: parent.textColor
            font.pixelSize: card.minimal ? 11 : 12
        }
    }
    component TitleBlock: Column {
        property color textColor
        spacing: 6
        Rectangle {
            visible: chip.text.length > 0
            width: chip.implicitWidth + 12
            height: chip.implicitHeight + 4
            radius: 4
            color: Theme.withOpacity(Theme.colors.accent, 0.35)
            Text {
                id: chip
                anchors.centerIn: parent
                text: card.prompts ? card.prompts.nextUpCode : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 11
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "nextUpName"
            width: parent.width
            text: card.prompts ? card.prompts.nextUpName : ""
            textFormat: Text.PlainText
            color: parent.textColor
            font.pixelSize: card.minimal ? 14 : 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: card.minimal ? 2 : 4
            elide: Text.ElideRight
        }
        AnimeMarkerBadge {
            seriesId: card.prompts ? card.prompts.nextUpSeriesId : ""
            itemId: card.prompts ? card.prompts.nextUpItemId : ""
            scaleFactor: card.minimal ? 0.8 : 0.9
        }
    }

    AdaptiveGlass {
        anchors.fill: parent
        radius: Theme.isPixel ? 0 : 18
    }
    // The picture beneath may be as light as the texts.
    Rectangle {
        anchors.fill: parent
        radius: Theme.isPixel ? 0 : 18
        color: Theme.withOpacity(Theme.colors.surface, 0.7)
        border.width: Theme.borders.cardBorder ? Theme.borders.cardBorder.width : 0
        border.color: Theme.borders.cardBorder ? Theme.borders.cardBorder.color : "transparent"
    }
    Column {
        id: column
        width: parent.width
        // With artwork: the picture darkened from the bottom, the header row
        // over its top edge and the title block over its bottom edge.
        Item {
            id: header
            width: parent.width
            height: card.artwork ? width * 9 / 16 : 0
            visible: card.artwork
            ArtworkImage {
                id: art
                objectName: "nextUpArtwork"
                anchors.fill: parent
                active: card.artwork
                source: card.artwork ? card.prompts.nextUpImage : ""
                authorization: true
                cornerRadius: Theme.isPixel ? 0 : 18
                placeholder: Component {
                    Rectangle {
                        color: Theme.colors.surfaceVariant
                        BusyIndicatorRing { anchors.centerIn: parent; size: 20 }
                    }
                }
                errorView: Component {
                    Rectangle { color: Theme.colors.surfaceVariant }
                }
            }
            // Square at the bottom: it also fills the artwork's rounded
            // lower corners, where the card goes on.
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.25; color: "transparent" }
                    GradientStop { position: 1; color: "#E6000000" }
                }
            }
            HeaderRow {
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                textColor: "#E6FFFFFF"
            }
            TitleBlock {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 14; bottomMargin: 10 }
                textColor: "white"
            }
        }
        Column {
            width: parent.width
            padding: 14
            spacing: 8
            HeaderRow {
                visible: !card.artwork
                width: parent.width - 28
                textColor: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            TitleBlock {
                visible: !card.artwork
                width: parent.width - 28
                textColor: Theme.colors.onSurface
            }
            Row {
                width: parent.width - 28
                spacing: 10
                FocusScope {
                    id: playButton
                    objectName: "nextUpPlay"
                    property int focusTarget: PlayerFocus.NextUpPlay
                    width: parent.width - closeButton.width - 10
                    height: 44
                    Keys.onPressed: event => {
                        if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                                    || event.key === Qt.Key_Select)) {
                            card.prompts.nextUpPlay()
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: playButton.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.surfaceVariant, 0.9)
                        border.width: playButton.activeFocus ? 2 : 0
                        border.color: "white"
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        CountdownRing {
                            width: 22; height: 22
                            visible: card.showRing
                            lineWidth: 2
                            color: "white"
                            trackColor: "#33FFFFFF"
                            fraction: 1 - card.progress
                            centreIcon: "play_arrow"
                        }
                        SfSymbol { visible: !card.showRing; icon: "play_arrow"; size: 22; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.tr.playNext
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: card.prompts.nextUpPlay() }
                }
                FocusScope {
                    id: closeButton
                    objectName: "nextUpClose"
                    property int focusTarget: PlayerFocus.NextUpDismiss
                    width: 44; height: 44
                    Keys.onPressed: event => {
                        if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                                    || event.key === Qt.Key_Select)) {
                            card.prompts.nextUpCancel()
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: closeButton.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.24) : "#14FFFFFF"
                        border.width: 1
                        border.color: closeButton.activeFocus ? "white" : "#33FFFFFF"
                    }
                    SfSymbol { anchors.centerIn: parent; icon: "close"; size: 20 }
                    MouseArea { anchors.fill: parent; onClicked: card.prompts.nextUpCancel() }
                }
            }
        }
    }
}
