import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One of the shuffle overlay's three large buttons: icon, title and, on the
// desktop, a subtitle and a chevron. Select or Enter pressed runs the action
// once per key-down (repeats and releases do nothing); a tap runs it too.
FocusScope {
    id: card
    property string title
    property string subtitle
    property string icon
    property var action: null
    property bool phone: false
    property bool tv: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool active: activeFocus || hovered
    readonly property color focusColor: FocusEnvironment.focusColor
    readonly property bool showsSubtitle: !phone && !tv && subtitle.trim().length > 0

    implicitHeight: phone ? 92 : tv ? 66 : 84
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: run()

    function run() { if (typeof action === "function") action() }

    Keys.onPressed: event => {
        const select = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
        if (!select)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            run()
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.radius(card.phone ? 18 : card.tv ? 16 : 20)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.surface, card.active ? 0.66 : 0.54); Behavior on color { ColorAnimation { duration: 160 } } }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.scrim, card.active ? 0.42 : 0.34); Behavior on color { ColorAnimation { duration: 160 } } }
        }
        border.width: Math.max(1, Theme.borders.cardBorder.width)
        border.color: card.active ? Theme.withOpacity(card.focusColor, 0.78) : Theme.withOpacity(Theme.colors.onSurface, 0.18)
        Behavior on border.color { ColorAnimation { duration: 160 } }
    }
    Rectangle {
        // The glow of the active card.
        anchors.fill: frame
        anchors.margins: -3
        radius: frame.radius + 3
        color: "transparent"
        border.width: 3
        border.color: Theme.withOpacity(card.focusColor, 0.2)
        opacity: card.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }

    Item {
        id: iconCircle
        readonly property real circle: card.phone ? 34 : card.tv ? 30 : 38
        width: circle; height: circle
        x: card.phone ? (card.width - width) / 2 : 14
        y: card.phone ? 14 : (card.height - height) / 2
        Rectangle { anchors.fill: parent; radius: width / 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
        SfSymbol { anchors.centerIn: parent; icon: card.icon; size: card.phone || card.tv ? 18 : 22; color: Theme.colors.onSurface }
    }

    Column {
        id: texts
        anchors.verticalCenter: card.phone ? undefined : parent.verticalCenter
        y: card.phone ? iconCircle.y + iconCircle.height + 8 : 0
        x: card.phone ? 8 : iconCircle.x + iconCircle.width + 12
        width: card.phone ? card.width - 16 : card.width - x - (chevron.visible ? chevron.width + 18 : 14)
        spacing: 2
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: card.phone ? card.title : card.title.toUpperCase()
            horizontalAlignment: card.phone ? Text.AlignHCenter : Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.onSurface
            font.pixelSize: card.phone ? 12 : 14
            font.weight: Font.Bold
            font.letterSpacing: L10n.letterSpacingFor(text, card.tv ? 0.8 : 1.1)
        }
        Text {
            visible: card.showsSubtitle
            width: parent.width
            textFormat: Text.PlainText
            text: card.subtitle
            elide: Text.ElideRight
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 1.2
            color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    SfSymbol {
        id: chevron
        visible: !card.phone && !card.tv
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        icon: "chevron_right"
        size: 22
        color: Theme.withOpacity(Theme.colors.onSurface, 0.86)
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.run()
    }
}
