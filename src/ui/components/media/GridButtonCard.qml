import QtQuick
import TarvoTV
import TarvoTV.Design

// A square icon-and-label button tile (library tiles, live TV actions). The
// owning row supplies focus; the tile highlights while focused or hovered.
Item {
    id: root
    property string icon
    property string label
    property var tapAction: null
    property var longPressAction: null
    property var secondaryTapAction: null
    property color accentColor: Theme.colors.accent
    property bool focusExpansion: true
    property bool focused: false
    readonly property bool highlighted: focused || hover.hovered
    readonly property real contentScale: CardRules.buttonContentScale(width, height)
    readonly property color contentColor: highlighted
        ? (Theme.contrastRatio(accentColor, "white") > Theme.contrastRatio(accentColor, "black") ? Theme.colors.onSurface : "black")
        : Theme.colors.onButtonNormal

    implicitWidth: 160
    implicitHeight: 160
    scale: highlighted && focusExpansion ? 1.05 : 1
    Behavior on scale { NumberAnimation { duration: 150 } }

    Loader {
        anchors.fill: parent
        active: root.highlighted && Theme.borders.focusGlow.length > 0
        sourceComponent: FocusGlowFrame {
            shadows: Theme.borders.focusGlow
            radius: Theme.radius(Theme.borders.cardRadius.value)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(Theme.borders.cardRadius.value)
        color: root.highlighted ? root.accentColor : Theme.colors.buttonNormal
        border.width: root.highlighted ? Math.max(2, Theme.borders.focusBorder.width) : Theme.borders.cardBorder.width
        border.color: root.highlighted ? root.accentColor : Theme.borders.cardBorder.color
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Column {
        anchors.centerIn: parent
        spacing: 8
        SfSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: root.icon
            size: 36 * root.contentScale
            color: root.contentColor
        }
        Text {
            width: root.width - 16
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.label
            elide: Text.ElideRight
            color: root.contentColor
            font.pixelSize: 14 * root.contentScale
            font.weight: Font.Medium
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler {
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: if (typeof root.secondaryTapAction === "function") root.secondaryTapAction()
    }
}
