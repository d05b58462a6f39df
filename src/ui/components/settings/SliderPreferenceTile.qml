import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// An integer setting on a slider. The row is one stop in traversal: up and
// down move focus on, left and right step the value (writing it) by the span
// of one division, toward that end of the slider as drawn (mirrored right to
// left). Dragging writes every step; releasing calls onChangeEnd.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string subtitle
    property string icon
    property real minimum: 0
    property real maximum: 100
    property int divisions: 0
    // function(int) -> text; the number without one.
    property var valueLabelFor: null
    property var onChangeEnd: null
    property bool autofocus: false

    readonly property alias binding: binding
    readonly property int currentValue: Math.round(Number(binding.value))

    function valueText(value) { return typeof valueLabelFor === "function" ? valueLabelFor(value) : String(value) }

    function step(direction) {
        const next = SettingsTiles.sliderKeyValue(currentValue, minimum, maximum, divisions, direction)
        if (next === currentValue)
            return
        binding.value = next
        if (typeof onChangeEnd === "function")
            onChangeEnd(next)
    }

    objectName: "SliderPrefTileOuter"
    Component.onCompleted: if (autofocus) forceActiveFocus()
    // A drag replaces the slider's own binding; keep it in step.
    onCurrentValueChanged: slider.value = Math.min(Math.max(currentValue, minimum), maximum)

    PreferenceBinding {
        id: binding
        key: tile.key
    }

    Keys.onPressed: event => {
        if (!tile.tileEnabled)
            return
        if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
            const next = tile.nextItemInFocusChain(DpadKeys.isDownKey(event.key))
            if (next && next !== tile)
                next.forceActiveFocus()
            event.accepted = true
        } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
            tile.step(SettingsTiles.sliderKeyDirection(event.key, tile.LayoutMirroring.enabled === true))
            event.accepted = true
        }
    }

    SettingsTileRow {
        id: row
        width: parent.width
        // Room for the slider under the texts, a two-line title included.
        implicitHeight: Math.max(96, textsHeight + 59)
        icon: tile.icon
        title: tile.title
        subtitle: tile.subtitle
        focused: tile.focusVisible
        Label {
            textFormat: Text.PlainText
            text: tile.valueText(tile.currentValue)
            font.pixelSize: 14
            font.bold: true
            color: row.textColor
        }
    }

    Slider {
        id: slider
        objectName: "SliderPrefTileInner"
        // The filled part of the track in the theme's slider colour.
        palette.highlight: Theme.toolkit.sliderActive
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        focusPolicy: Qt.NoFocus
        from: tile.minimum
        to: tile.maximum
        stepSize: tile.divisions > 0 ? (tile.maximum - tile.minimum) / tile.divisions : 1
        snapMode: Slider.SnapAlways
        value: Math.min(Math.max(tile.currentValue, tile.minimum), tile.maximum)
        onMoved: binding.value = Math.round(value)
        onPressedChanged: if (!pressed && typeof tile.onChangeEnd === "function") tile.onChangeEnd(tile.currentValue)
    }
}
