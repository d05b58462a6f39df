import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The music library's hero: one featured track or album under "JUMP BACK
// IN", its artwork, name and secondary line, and a play button. Select or a
// click opens it: a track plays inside its album, anything else opens its
// page with play on. On a TV the pointer lights nothing: the keys' focus
// alone draws the frame.
FocusScope {
    id: hero
    objectName: "musicHero"
    property var item: ({})
    property bool phone: false
    property color focusColor: "white"
    property var openAction: null
    property var focusAction: null
    property var hoverAction: null
    readonly property bool lit: activeFocus || hover.hovered
    readonly property color onSurface: Theme.colors.onSurface

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: (item.title || "") + (item.subtitle ? ", " + item.subtitle : "")
    onActiveFocusChanged: if (activeFocus && typeof focusAction === "function") focusAction()

    function open() { if (typeof hero.openAction === "function") hero.openAction() }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
            event.accepted = true
            if (!event.isAutoRepeat)
                hero.open()
        }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 16
        color: Theme.withOpacity(hero.onSurface, (hero.lit ? 38 : 18) / 255)
        border.width: hero.lit ? 2.4 : 0
        border.color: hero.focusColor
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            id: art
            objectName: "musicHeroArt"
            anchors.left: parent.left
            width: parent.height
            height: parent.height
            radius: 16
            color: Theme.withOpacity(hero.onSurface, 15 / 255)
            clip: true
            SfSymbol {
                anchors.centerIn: parent
                visible: picture.status !== Image.Ready
                icon: "album"
                size: parent.height * 0.4
                color: Theme.withOpacity(hero.onSurface, 51 / 255)
            }
            Image {
                id: picture
                anchors.fill: parent
                anchors.margins: 0
                source: hero.item.imageUrl || ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.height: 300
            }
        }
        Column {
            objectName: "musicHeroText"
            anchors.left: art.right
            anchors.leftMargin: hero.phone ? 12 : 20
            anchors.right: play.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: L10n.tr.jumpBackIn.toUpperCase()
                color: Theme.colors.accent
                font.pixelSize: hero.phone ? 10 : 12
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, 1.4)
            }
            Text {
                objectName: "musicHeroTitle"
                width: parent.width
                horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: hero.item.title || ""
                color: hero.onSurface
                font.pixelSize: hero.phone ? 17 : 26
                font.weight: Font.ExtraBold
            }
            Text {
                visible: text.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: hero.item.subtitle || ""
                color: Theme.withOpacity(hero.onSurface, 0.6)
                font.pixelSize: hero.phone ? 12 : 15
            }
        }
        Rectangle {
            id: play
            anchors.right: parent.right
            anchors.rightMargin: hero.phone ? 12 : 24
            anchors.verticalCenter: parent.verticalCenter
            width: hero.phone ? 40 : 52
            height: width
            radius: width / 2
            color: Theme.colors.accent
            SfSymbol {
                anchors.centerIn: parent
                icon: "play_arrow"
                size: parent.width * 0.55
                color: Theme.colors.onAccent
            }
        }
    }
    HoverHandler {
        id: hover
        enabled: !FocusEnvironment.isTV
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (hovered && typeof hero.hoverAction === "function") hero.hoverAction()
    }
    TapHandler { onTapped: hero.open() }
}
