import QtQuick
import TarvoTV
import TarvoTV.Design

// A card of the discover tab: the cover (or its placeholder), the title and
// the author. An audiobook's placeholder is its own colour with headphones
// and the running time.
Item {
    id: card
    property var card: ({})
    property bool audiobook: false
    property bool focused: false
    signal activated()
    Accessible.role: Accessible.Button
    Accessible.name: (card.title || "") + ", " + (card.author || "")
    Accessible.onPressAction: activated()
    scale: focused ? (FocusEnvironment.isTV ? 1.05 : 1.03) : 1
    Behavior on scale { NumberAnimation { duration: 120 } }

    Item {
        id: cover
        width: parent.width
        height: parent.height - titleText.height - authorText.height - 10
        Rectangle {
            id: placeholder
            anchors.fill: parent
            radius: 18
            visible: !image.visible || image.status !== Image.Ready
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: card.audiobook ? card.card.color : "#2C77B7" }
                GradientStop { position: 1; color: card.audiobook ? Qt.rgba(card.card.color.r, card.card.color.g, card.card.color.b, 180 / 255) : "#2C77B7" }
            }
            Column {
                anchors.centerIn: parent
                spacing: 6
                SfSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: card.audiobook ? "headphones" : "menu_book"
                    size: card.audiobook ? 32 : 30
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: card.audiobook && (card.card.duration || "").length > 0
                    width: durationText.implicitWidth + 16
                    height: durationText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 50 / 255)
                    Text {
                        id: durationText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: card.card.duration || ""
                        color: "white"
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
        }
        ArtworkImage {
            id: image
            anchors.fill: parent
            visible: (card.card.cover || "").length > 0
            source: card.card.cover || ""
            cornerRadius: 18
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 21
            color: "transparent"
            visible: card.focused
            border.width: 3
            border.color: FocusTheme.focusBorderColor
        }
    }
    HoverMarqueeText {
        id: titleText
        objectName: "discoverCardTitle"
        anchors.top: cover.bottom
        anchors.topMargin: 8
        width: parent.width
        height: implicitHeight
        text: card.card.title || ""
        color: "#13233A"
        font.pixelSize: 13
        font.bold: true
    }
    HoverMarqueeText {
        id: authorText
        objectName: "discoverCardAuthor"
        anchors.top: titleText.bottom
        anchors.topMargin: 2
        width: parent.width
        height: implicitHeight
        text: card.card.author || ""
        color: "#5C7290"
        font.pixelSize: 12
    }
    TapHandler { onTapped: card.activated() }
}
