import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A scroll arrow of a discover row: a round chevron button, dark blue with a
// white icon while enabled, pale grey (and out of the focus chain) while not.
// `direction` -1 scrolls toward the row's start, +1 toward its end; right to
// left the start lies on the right, and the name and chevron follow the side.
FocusScope {
    id: button
    property int direction: -1
    signal activated()
    readonly property bool pointsLeft: (direction < 0) !== LayoutMirroring.enabled
    width: 34
    height: 34
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: pointsLeft ? L10n.tr.scrollLeft : L10n.tr.scrollRight
    Accessible.onPressAction: if (enabled) activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
            event.accepted = true
            button.activated()
        }
    }
    FocusRing {
        anchors.fill: parent
        anchors.margins: -3
        focused: button.activeFocus
        radius: width / 2
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.enabled ? "#16304D" : "#D7E3F0"
        SfSymbol {
            anchors.centerIn: parent
            size: 20
            icon: button.pointsLeft ? "chevron_left" : "chevron_right"
            color: button.enabled ? "white" : "#90A5BC"
        }
    }
    TapHandler { onTapped: { button.forceActiveFocus(); button.activated() } }
    PlainToolTip { visible: hover.hovered; text: button.Accessible.name; delay: 600 }
    HoverHandler { id: hover }
}
