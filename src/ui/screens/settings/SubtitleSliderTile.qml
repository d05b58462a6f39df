import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A subtitle size or offset on a slider: Left and Right step it (clamped,
// written only when it moved), Up and Down move the focus on; the last row
// of the page keeps the focus on Down. A stored value outside the range is
// shown at the nearer end and kept until changed.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string icon
    property var style: null
    property bool swallowDown: false
    readonly property var range: style ? style.sliderRange(key) : ({ minimum: 0, maximum: 1, step: 1, divisions: 1 })
    readonly property real shown: style && style.revision >= 0 ? style.sliderValue(key) : 0

    objectName: "subtitleSliderTile_" + key
    Accessible.role: Accessible.Slider
    Accessible.name: tile.title
    Accessible.description: tile.style ? tile.style.sliderLabel(tile.key, tile.shown) : ""

    Keys.onPressed: event => {
        if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
            const down = DpadKeys.isDownKey(event.key)
            if (!(down && tile.swallowDown)) {
                const next = tile.nextItemInFocusChain(down)
                if (next && next !== tile)
                    next.forceActiveFocus()
            }
            event.accepted = true
        } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
            tile.style.step(tile.key, SettingsTiles.sliderKeyDirection(event.key, tile.LayoutMirroring.enabled === true))
            event.accepted = true
        }
    }

    SettingsTileRow {
        id: row
        width: parent.width
        implicitHeight: Math.max(96, textsHeight + 59)
        icon: tile.icon
        title: tile.title
        focused: tile.focusVisible
        Label {
            objectName: tile.objectName + "_value"
            textFormat: Text.PlainText
            text: tile.style ? tile.style.sliderLabel(tile.key, tile.shown) : ""
            font.pixelSize: 14
            font.bold: true
            color: row.textColor
        }
    }

    Slider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        focusPolicy: Qt.NoFocus
        from: tile.range.minimum
        to: tile.range.maximum
        stepSize: tile.range.step
        snapMode: Slider.SnapAlways
        value: tile.shown
        onMoved: tile.style.setSliderValue(tile.key, value)
    }
}
