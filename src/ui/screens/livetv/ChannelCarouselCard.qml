import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// One channel of the carousel: number, name, favourite and recording marks
// and logo, the programme on now (or a loading placeholder), its facts that
// fit, and its progress; tinted by the programme's genre.
Item {
    id: card
    property var entry: ({})
    property bool focused: false
    readonly property color genre: entry.hasProgram && entry.genreColor && entry.genreColor.a > 0
                                   ? entry.genreColor : Theme.colors.surfaceVariant
    height: 151
    Accessible.role: Accessible.ListItem
    Accessible.name: (entry.name || "") + (entry.programTitle ? ", " + entry.programTitle : "")

    Rectangle {
        anchors.fill: parent
        radius: 10
        clip: true
        color: Qt.tint(Theme.colors.surface, Theme.withOpacity(card.genre, card.focused ? 0.22 : 0.14))
        opacity: card.focused ? 0.88 : 0.74
        border.width: card.focused ? 3 : 1
        border.color: card.focused ? Theme.colors.accent : Qt.rgba(1, 1, 1, 0.16)
    }
    Rectangle {
        x: 0; y: 0; width: 4; height: parent.height
        radius: 2
        color: card.entry.hasProgram && card.entry.genreColor && card.entry.genreColor.a > 0 ? card.entry.genreColor : Theme.colors.accent
    }
    Column {
        x: 16; y: 11
        width: card.width - 27
        spacing: 8
        Row {
            width: parent.width
            height: 42
            spacing: 6
            SfSymbol { id: favouriteMark; visible: card.entry.isFavorite === true; icon: "favorite"; size: 16; color: "#F44336"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: channelNumber
                visible: text.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: card.entry.number || ""
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 16; font.weight: Font.DemiBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                // The room after the mark and the number, not read from its
                // own place, which a mirrored row sets from this width.
                readonly property real leading: (card.entry.isFavorite === true ? favouriteMark.width + 6 : 0)
                                                + (channelNumber.text.length > 0 ? channelNumber.width + 6 : 0)
                width: Math.max(0, parent.width - leading - (logo.visible ? 70 : 0) - (dot.visible ? 20 : 0))
                text: card.entry.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.onSurface
                font.pixelSize: 18; font.bold: true
            }
            SfSymbol { id: dot; visible: card.entry.hasRecording === true; icon: "fiber_manual_record"; size: 14; color: "#E0685C"; anchors.verticalCenter: parent.verticalCenter }
            Image {
                id: logo
                visible: (card.entry.logoUrl || "").length > 0 && status === Image.Ready
                width: 62; height: 42
                source: card.entry.logoUrl || ""
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignRight
                asynchronous: true
            }
        }
        Text {
            visible: (card.entry.programTitle || "").length > 0
            width: parent.width
            text: card.entry.programTitle || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
            color: Theme.colors.onSurface
            font.pixelSize: 15
        }
        Column {
            visible: !card.entry.programTitle && card.entry.isLoading === true
            spacing: 6
            Rectangle { width: card.width - 27; height: 10; radius: 3; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            Rectangle { width: (card.width - 27) / 2; height: 8; radius: 3; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
        }
        // One line, cut at the card's edge (a clip on the Text itself hid the
        // whole line under the TV's scale).
        Item {
            visible: metaText.text.length > 0
            width: parent.width
            height: metaText.implicitHeight
            clip: true
            Text {
                id: metaText
                objectName: "carouselCardMeta"
                text: card.entry.meta || ""
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                font.pixelSize: 13
            }
        }
    }
    Rectangle {
        visible: card.entry.hasProgram === true
        x: 12; y: parent.height - 12
        width: parent.width - 20; height: 4; radius: 2
        color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, card.entry.progress || 0))
            height: parent.height; radius: 2
            color: Theme.colors.accent
        }
    }
}
