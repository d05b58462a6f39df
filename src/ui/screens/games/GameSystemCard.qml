import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A system of a games library: four box-art previews chosen by the server
// (each missing one a tile of its own colour), a darkening gradient towards
// the end of the reading direction, a controller badge, the system's name,
// its game count and a chevron. The active card grows and is framed.
Item {
    id: card
    property var system: ({})
    property bool focused: false
    property bool artworkActive: true
    property GameArtwork artwork: null
    property bool focusExpansion: FocusEnvironment.cardFocusExpansion
    readonly property bool hovered: area.containsMouse
    // A hover counts while the pointer is the input in use.
    readonly property bool isActive: focused || (hovered && InputModeTracker.pointerIsLive)
    readonly property bool rtl: Qt.application.layoutDirection === Qt.RightToLeft
    signal tapped()

    Accessible.role: Accessible.Button
    Accessible.name: system.accessibleName || ""
    Accessible.focused: card.focused

    Item {
        id: body
        anchors.fill: parent
        scale: card.focusExpansion && card.isActive ? (FocusEnvironment.isTV ? 1.12 : 1.05) : 1
        Behavior on scale { NumberAnimation { duration: 150 } }

        Rectangle {
            id: face
            anchors.fill: parent
            radius: Theme.radius(Theme.borders.cardRadius.value)
            color: card.system.color || "#333"
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
            clip: true

            Row {
                anchors.fill: parent
                Repeater {
                    model: card.system.panels || []
                    delegate: Rectangle {
                        required property var modelData
                        width: face.width / 4
                        height: face.height
                        color: modelData.color
                        AdaptiveIcon {
                            anchors.centerIn: parent
                            icon: "gamepad"
                            size: 26
                            color: Theme.withOpacity("white", 0.54)
                        }
                        RetroArtworkImage {
                            id: previewArt
                            objectName: "gameSystemPreviewArt"
                            anchors.fill: parent
                            artwork: card.artwork
                            gameId: modelData.gameId || ""
                            fallbackAddress: modelData.imageUrl
                            decodeWidth: 320
                        }
                        ArtworkImage {
                            anchors.fill: parent
                            active: card.artworkActive && !previewArt.managed && previewArt.address.length > 0
                            source: previewArt.address
                            authorization: true
                            decodeWidth: 320
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, card.rtl ? 0.18 : 0.86) }
                    GradientStop { position: card.rtl ? 0.48 : 0.52; color: Qt.rgba(0, 0, 0, 0.58) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, card.rtl ? 0.86 : 0.18) }
                }
            }
            Row {
                anchors.fill: parent
                anchors.margins: 18
                spacing: 14
                Rectangle {
                    width: 46
                    height: 46
                    radius: 12
                    color: Qt.rgba(0, 0, 0, 0.34)
                    anchors.verticalCenter: parent.verticalCenter
                    AdaptiveIcon { anchors.centerIn: parent; icon: "sports_esports"; size: 28; color: "white" }
                }
                Column {
                    width: parent.width - 46 - 14 - 24 - 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    // Two lines at most, broken and cut at its spaces only,
                    // smaller (down to 12) before a word is left out.
                    WordBoundLines {
                        id: nameLines
                        text: card.system.name || ""
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        width: nameText.width
                        maximumLineCount: 2
                        minimumPixelSize: 12
                    }
                    Text {
                        id: nameText
                        objectName: "gameSystemName"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: nameLines.lines
                        color: "white"
                        font.pixelSize: nameLines.fittedPixelSize
                        font.weight: Font.Bold
                        // A word wider than the card even at the smallest size.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        Accessible.name: card.system.name || ""
                        horizontalAlignment: Text.AlignLeft
                        style: Text.Raised
                        styleColor: "black"
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.system.countText || ""
                        color: Theme.withOpacity("white", 0.76)
                        font.pixelSize: 13
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                AdaptiveIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: card.rtl ? "chevron_left" : "chevron_right"
                    size: 24
                    color: Theme.withOpacity("white", 0.72)
                }
            }
        }
        GameCardFocusFrame {
            anchors.fill: parent
            active: card.isActive
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
