import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The secondary buttons of the player in the viewer's order: spread over the
// width when they fit in landscape (packed at the start on TV), else a row
// that scrolls sideways. The start is the reading side: under a right-to-left
// layout the row is packed at the right (beside the TV transport) and
// scrolls from its right end. The volume button opens its slider menu.
Item {
    id: root
    objectName: "osdSecondaryRow"
    property VideoPlayerState st: null
    readonly property OsdControls controls: st ? st.controls : null
    readonly property bool tv: st ? st.isTv : false
    readonly property real size: controls ? controls.buttonSize : 56
    readonly property int count: controls ? controls.secondary.count : 0
    readonly property bool fits: controls && controls.landscape && count * (size + 8) <= width
    readonly property bool mirrored: root.LayoutMirroring.enabled
    // The button at a place in the row, for the screen's focus moves.
    function itemAt(button) { return button >= 0 && button < repeater.count ? repeater.itemAt(button) : null }

    implicitHeight: size

    // A row that scrolls shows whole buttons only: its view is as wide as
    // the buttons that fit (each with its 2 px on either side), at the start
    // side, and a button the focus reaches scrolls in by whole buttons.
    readonly property real pitch: size + 4
    readonly property real viewWidth: fits ? width : Math.max(pitch, Math.floor(width / pitch) * pitch)

    Flickable {
        id: flick
        objectName: "osdSecondaryFlick"
        x: root.mirrored ? root.width - width : 0
        width: root.viewWidth
        height: parent.height
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: !root.fits
        clip: !root.fits
        boundsBehavior: Flickable.StopAtBounds
        // A mirrored row that scrolls starts at its right end.
        function showStart() {
            if (root.mirrored && !root.fits)
                contentX = Math.max(0, contentWidth - width)
        }
        onContentWidthChanged: showStart()
        onWidthChanged: showStart()

        Row {
            id: row
            x: root.mirrored ? Math.max(0, flick.width - width) : 0
            readonly property real gap: root.fits && !root.tv && root.count > 1
                ? (root.width - root.count * root.size) / (root.count - 1) : (root.fits ? 8 : 4)
            spacing: gap
            // Scrolling: 2 px on each side of every button.
            leftPadding: root.fits ? 0 : 2
            rightPadding: root.fits ? 0 : 2
            Repeater {
                id: repeater
                model: root.controls ? root.controls.secondary : null
                OsdButton {
                    objectName: "osd_" + model.buttonId
                    tv: root.tv
                    controls: root.controls
                    showTooltip: root.controls && root.controls.tooltips
                    buttonSize: root.size
                    iconSize: root.controls ? root.controls.iconSize : 28
                    textSize: root.controls ? root.controls.speedTextSize : 16
                    icon: model.icon
                    text: model.text
                    label: model.tooltip
                    focusTarget: PlayerFocus.SecondaryButton
                    focusButton: index
                    iconColor: model.danger ? (Theme.colors.error || "#E53935")
                                            : (model.accent ? Theme.colors.accent : "white")
                    onActivated: {
                        root.controls.press(model.buttonId)
                        if (model.buttonId === "volume")
                            volumeMenu.toggle(this)
                    }
                    onActiveFocusChanged: if (activeFocus && !root.fits) {
                        const left = x - flick.contentX
                        if (left < 0)
                            flick.contentX = Math.max(0, x - 2)
                        else if (left + width > flick.width)
                            flick.contentX = Math.min(x + width + 2 - flick.width, flick.contentWidth - flick.width)
                    }
                }
            }
        }
    }

    VolumeMenu {
        id: volumeMenu
        controls: root.controls
    }
}
