import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// Jumps back to the channel watched before; disabled without an action.
FocusableWrapper {
    id: root
    property string previousChannelName
    property var action: null
    readonly property bool enabledAction: typeof action === "function"
    readonly property string tooltip: CardRules.previousChannelTooltip(previousChannelName)

    width: 44
    height: 44
    borderRadius: 22
    enabled: enabledAction
    semanticLabel: tooltip
    tapAction: enabledAction ? function() { root.action() } : null

    SfSymbol {
        anchors.centerIn: parent
        icon: "swap_horiz"
        size: 24
        color: root.enabledAction ? "white" : Qt.rgba(1, 1, 1, 0.38)
    }
    HoverHandler { id: hover }
    PlainToolTip {
        objectName: "previousChannelToolTip"
        visible: hover.hovered
        text: root.tooltip
    }
}
