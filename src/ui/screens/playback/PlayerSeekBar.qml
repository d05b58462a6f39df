import QtQuick
import TarvoTV
import TarvoTV.Design

// The seek bar: the time slots above and below, the slider with its
// buffered mark and chapter marks, drags and hover on a pointer, and on TV
// the bar's own keys. Values and rules come from SeekBarState.
Column {
    id: root
    property SeekBarState bar: null
    property bool tv: false
    property bool desktop: false
    readonly property bool hasFocus: track.activeFocus
    readonly property alias track: track

    spacing: 0
    // The track runs from the start at the left in every language, as the
    // live TV timeline does; the times stand at its ends.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    TimeSlotRow {
        visible: root.bar && root.bar.aboveShown
        width: parent.width
        bold: true
        leftText: root.bar ? root.bar.aboveLeft : ""
        centerText: root.bar ? root.bar.aboveCenter : ""
        rightText: root.bar ? root.bar.aboveRight : ""
        bottomPadding: 4
    }

    FocusScope {
        id: track
        objectName: "seekBar"
        property int focusTarget: PlayerFocus.SeekBar
        width: parent.width
        height: 28
        activeFocusOnTab: root.tv
        // On TV the focused bar shows a white thumb in the ring the
        // player's buttons wear when focused: its one focus mark.
        readonly property bool focusShown: root.tv && track.activeFocus
        // Read as a slider named by the times it shows.
        Accessible.role: Accessible.Slider
        Accessible.name: root.bar ? [root.bar.aboveLeft, root.bar.aboveCenter, root.bar.aboveRight, root.bar.belowLeft,
                                     root.bar.belowCenter, root.bar.belowRight].filter(t => t.length > 0).join(", ")
                                  : ""
        readonly property real fraction: root.bar ? root.bar.value / root.bar.maximum : 0
        readonly property real bufferedFraction: root.bar ? root.bar.buffered / root.bar.maximum : 0

        Keys.onPressed: event => { event.accepted = root.tv && root.bar && root.bar.handleTvKeyEvent(event) }

        Rectangle {
            id: rail
            x: 7
            width: parent.width - 14
            height: 4
            anchors.verticalCenter: parent.verticalCenter
            radius: 2
            color: Theme.colors.rangeTrack
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, track.bufferedFraction))
                height: parent.height
                radius: 2
                color: Theme.withOpacity(Theme.colors.rangeTrack, 0.8)
            }
            Rectangle {
                objectName: "seekBarPlayed"
                width: parent.width * Math.max(0, Math.min(1, track.fraction))
                height: parent.height
                radius: 2
                color: Theme.colors.rangeProgress
            }
        }
        // Chapter starts.
        Repeater {
            model: root.bar ? root.bar.chapterMarks : []
            Rectangle {
                x: 14 + modelData * Math.max(track.width - 28, 0) - 1
                width: 2
                height: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(1, 1, 1, 0.9)
            }
        }
        Rectangle {
            id: halo
            visible: pointer.pressed
            width: 28; height: 28; radius: 14
            x: thumb.x + thumb.width / 2 - 14
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.withOpacity(Theme.colors.rangeThumb, 0.2)
        }
        Rectangle {
            objectName: "seekBarFocusFrame"
            visible: track.focusShown
            width: 28; height: 28; radius: 14
            x: thumb.x + thumb.width / 2 - 14
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(1, 1, 1, 0.22)
            border.width: 2
            border.color: "white"
        }
        Rectangle {
            id: thumb
            objectName: "seekBarThumb"
            width: 14; height: 14; radius: 7
            x: 7 + track.fraction * Math.max(track.width - 14, 0) - 7
            anchors.verticalCenter: parent.verticalCenter
            color: track.focusShown ? "white" : Theme.colors.rangeThumb
        }

        MouseArea {
            id: pointer
            anchors.fill: parent
            enabled: !root.tv
            hoverEnabled: root.desktop
            preventStealing: true
            onPressed: mouse => root.bar.dragStarted(root.bar.valueForTrackX(mouse.x, width))
            onPositionChanged: mouse => {
                if (pressed)
                    root.bar.dragMoved(root.bar.valueForTrackX(mouse.x, width))
                else if (root.desktop)
                    root.bar.hoverAt(mouse.x, width)
            }
            onReleased: mouse => root.bar.dragEnded(root.bar.valueForTrackX(mouse.x, width))
            onCanceled: root.bar.dragEnded(root.bar.value)
            onExited: if (root.desktop) root.bar.clearHover()
        }
    }

    TimeSlotRow {
        width: parent.width
        leftText: root.bar ? root.bar.belowLeft : ""
        centerText: root.bar ? root.bar.belowCenter : ""
        rightText: root.bar ? root.bar.belowRight : ""
    }
}
