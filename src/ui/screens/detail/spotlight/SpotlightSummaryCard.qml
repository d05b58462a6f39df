import QtQuick
import TarvoTV
import TarvoTV.Design

// One summary card of the spotlight strip: its picture (or a gradient with
// its icon), a scrim, the icon badge, the title on two lines and the
// summary. Press 0.98; focus 1.03 only with card-focus expansion on.
FocusScope {
    id: card
    property string cardTitle
    property string cardSummary
    property string cardImage
    property string cardIcon
    property string accessibleText
    property bool compact: false
    property bool focusExpansion: false
    readonly property bool active: activeFocus || hover.hovered
    readonly property string glyph: Theme.iconText(cardIcon) || Theme.iconText(cardIcon.replace(/_(outlined|rounded)$/, ""))
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    signal activated()
    signal upPressed()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleText
    Accessible.focusable: true
    Accessible.onPressAction: card.activated()

    scale: tap.pressed ? 0.98 : (card.active && card.focusExpansion ? 1.03 : 1)
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Keys.onPressed: event => {
        if (DpadKeys.isUpKey(event.key)) {
            card.upPressed()
            event.accepted = true
        } else if (DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat)
                card.activated()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.colors.surfaceVariant }
            GradientStop { position: 1; color: Theme.colors.surface }
        }
        Text {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            text: card.glyph
            font.family: Theme.iconFontFamily
            textFormat: Text.PlainText
            font.pixelSize: card.compact ? 32 : 44
            color: Theme.withOpacity("white", 0.24)
        }
        ArtworkImage {
            id: picture
            anchors.fill: parent
            visible: card.cardImage.length > 0
            source: card.cardImage
            authorization: true
            cornerRadius: 13
            verticalAlignment: Image.AlignTop
        }
        Rectangle {
            anchors.fill: parent
            radius: 13
            gradient: Gradient {
                GradientStop { position: 0.35; color: Theme.withOpacity("black", 0.05) }
                GradientStop { position: 0.65; color: Theme.withOpacity("black", 0.45) }
                GradientStop { position: 1.0; color: Theme.withOpacity("black", 0.85) }
            }
        }
        Rectangle {
            x: card.compact ? 8 : 10
            y: x
            width: card.compact ? 24 : 28
            height: width
            radius: width / 2
            color: Theme.withOpacity("black", 0.45)
            Text {
                anchors.centerIn: parent
                text: card.glyph
                font.family: Theme.iconFontFamily
                textFormat: Text.PlainText
                font.pixelSize: card.compact ? 14 : 16
                color: "white"
            }
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14
            anchors.rightMargin: 32
            anchors.bottomMargin: 10
            spacing: 2
            Text {
                objectName: "spotlightCardTitle"
                width: parent.width
                text: card.cardTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: card.compact ? 12 : 13
                font.weight: Font.Bold
                color: "white"
            }
            Text {
                width: parent.width
                text: card.cardSummary
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: card.compact ? 10.5 : 11.5
                color: Theme.withOpacity("white", 0.75)
            }
        }
        Text {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            text: Theme.iconText("arrow_forward")
            font.family: Theme.iconFontFamily
            textFormat: Text.PlainText
            font.pixelSize: 18
            color: "white"
            opacity: card.active ? 1 : 0.55
            transform: Translate { x: card.active ? 3 : 0 }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: card.active ? 2.5 : 1
        border.color: card.active ? card.focusColor : Theme.withOpacity("white", 0.12)
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { id: tap; onTapped: card.activated() }
}
