import QtQuick
import TarvoTV
import TarvoTV.Design

// The small live picture of the mini-player guide: the playing channel with
// its name and programme over the bottom, and an open-in-full mark.
// Activating it goes back to the full player. It never starts or tunes
// playback: it shows the engine's running picture (or the channel's image),
// and nothing at all where the player's own video lies behind it.
FocusScope {
    id: mini
    objectName: "liveTvMiniPlayer"
    property string imageUrl
    property string channelName
    property string secondLine
    // The player draws its video behind the card (the guide over the player).
    property bool videoBehind: false
    // The engine's picture; none: the channel's image.
    property QtObject videoOutput: null
    signal activated()
    // Keys the host takes first (Down leaves the card).
    signal keyPressed(var event)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: channelName + (secondLine.length > 0 ? ", " + secondLine : "")

    Keys.onPressed: event => {
        mini.keyPressed(event)
        if (event.accepted)
            return
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                mini.activated()
            event.accepted = true
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        color: mini.videoBehind ? "transparent" : Qt.rgba(1, 1, 1, mini.activeFocus ? 0.18 : 0.10)
        border.width: mini.activeFocus ? 2 : 1
        border.color: mini.activeFocus ? Theme.borders.focusBorder.color : Theme.borders.cardBorder.color
        Behavior on color { ColorAnimation { duration: 140 } }
        Behavior on border.color { ColorAnimation { duration: 140 } }
    }
    Item {
        anchors.fill: parent
        anchors.margins: 2
        clip: true
        // The picture: transparent over the player's own video.
        Rectangle {
            anchors.fill: parent
            visible: !mini.videoBehind
            color: "black"
            MpvVideoItem {
                objectName: "liveTvMiniPlayerVideo"
                anchors.fill: parent
                visible: mini.videoOutput !== null
                output: mini.videoOutput
            }
            Image {
                id: logo
                anchors.fill: parent
                visible: mini.videoOutput === null && status === Image.Ready
                source: mini.videoOutput === null ? mini.imageUrl : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                smooth: false
            }
            SfSymbol {
                anchors.centerIn: parent
                visible: mini.videoOutput === null && logo.status !== Image.Ready
                icon: "tv"
                size: 28
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.87) }
            }
        }
        Row {
            x: 10
            width: parent.width - 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 8
            Column {
                width: parent.width - 26
                anchors.bottom: parent.bottom
                spacing: 2
                Text {
                    objectName: "liveTvMiniPlayerName"
                    width: parent.width
                    text: mini.channelName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.pixelSize: 16
                    font.bold: true
                }
                Text {
                    objectName: "liveTvMiniPlayerTitle"
                    width: parent.width
                    text: mini.secondLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 14
                }
            }
            SfSymbol {
                anchors.bottom: parent.bottom
                icon: "open_in_full"
                size: 18
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: mini.activated()
    }
}
