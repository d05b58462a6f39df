import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A fractional setting shown in milliseconds on a slider of 40 steps. Left
// and right (and their repeats) step by a fortieth of the range toward that
// end of the slider as drawn (mirrored right to left), clamped, and
// are handled at the limits too; up and down move focus and never change it.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string icon
    property real minimum: 0
    property real maximum: 1
    property var onChange: null

    readonly property alias binding: binding
    readonly property real currentValue: Number(binding.value)
    readonly property real step: SettingsPanelTiles.doubleSliderStep(minimum, maximum)

    function stepBy(direction) {
        const next = SettingsPanelTiles.doubleSliderValue(currentValue, minimum, maximum, direction)
        if (next === currentValue)
            return
        binding.value = next
        if (typeof onChange === "function")
            onChange(next)
    }

    objectName: "DoubleSliderOuter_" + title
    Accessible.role: Accessible.Slider
    Accessible.name: tile.title
    Accessible.description: SettingsPanelTiles.millisecondsLabel(tile.currentValue)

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
            tile.stepBy(SettingsTiles.sliderKeyDirection(event.key, tile.LayoutMirroring.enabled === true))
            event.accepted = true
        }
    }

    SettingsTileRow {
        id: row
        width: parent.width
        // Room for the slider under the texts, a two-line title included.
        implicitHeight: Math.max(104, textsHeight + 67)
        icon: tile.icon
        title: tile.title
        subtitle: SettingsPanelTiles.millisecondsLabel(tile.currentValue)
        focused: tile.focusVisible
    }

    Slider {
        id: slider
        // The filled part of the track in the theme's slider colour.
        palette.highlight: Theme.toolkit.sliderActive
        objectName: "DoubleSliderInner_" + tile.title
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        focusPolicy: Qt.NoFocus
        activeFocusOnTab: false
        from: tile.minimum
        to: tile.maximum
        stepSize: (tile.maximum - tile.minimum) / 40
        snapMode: Slider.SnapAlways
        value: Math.min(Math.max(tile.currentValue, tile.minimum), tile.maximum)
        onMoved: {
            binding.value = value
            if (typeof tile.onChange === "function")
                tile.onChange(value)
        }
    }
}
