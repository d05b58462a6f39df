import QtQuick
import TarvoTV
import TarvoTV.Design

// A 46 × 46 tap target of the reader's bars: the icon in the bar's
// foreground colour, the tooltip on hover, the action on a tap. Its label
// is its accessible name; focus draws a ring.
FocusScope {
    id: root
    property string icon
    property string label
    property color color: "white"
    property bool desktop: !FocusEnvironment.isTV && !FocusEnvironment.isPhone
    // A text glyph in place of an icon ("Aa").
    property bool textGlyph: false
    signal activated()
    readonly property bool focusShown: activeFocus

    implicitWidth: 46
    implicitHeight: 46
    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: if (root.enabled) root.activated()

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Return
                                    || event.key === Qt.Key_Enter)) {
            if (root.enabled)
                root.activated()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: width / 2
        // A pointer resting over it since the last key does not tint it.
        color: mouse.containsMouse && InputModeTracker.pointerIsLive ? Qt.rgba(root.color.r, root.color.g, root.color.b, 0.12) : "transparent"
        border.width: root.focusShown ? 2 : 0
        border.color: Theme.colors.accent
    }
    SfSymbol {
        visible: !root.textGlyph
        anchors.centerIn: parent
        icon: root.icon
        size: 24
        color: root.color
    }
    Row {
        visible: root.textGlyph
        anchors.centerIn: parent
        // The Latin "Aa" reads the same in every language.
        layoutDirection: Qt.LeftToRight
        LayoutMirroring.enabled: false
        Text { text: "A"; textFormat: Text.PlainText; color: root.color; font.pixelSize: 20; font.weight: Font.DemiBold; anchors.baseline: small.baseline }
        Text { id: small; text: "a"; textFormat: Text.PlainText; color: root.color; font.pixelSize: 14; font.weight: Font.DemiBold }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.enabled
        onClicked: root.activated()
    }
    PlainToolTip {
        visible: root.desktop && mouse.containsMouse && root.label.length > 0
        text: root.label
        delay: 500
    }
}
