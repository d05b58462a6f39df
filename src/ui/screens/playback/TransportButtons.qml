import QtQuick
import TarvoTV

// The five transport buttons: previous, seek back, play/pause, seek forward
// and next, from the reading side's start (the right in a right-to-left
// language, where "previous" stands at the right). Centred on the picture on
// the phone and desktop (the play/pause button at the exact centre), in the
// bottom row on TV.
Item {
    id: root
    property VideoPlayerState st: null
    property bool tv: false
    readonly property OsdControls controls: st ? st.controls : null
    readonly property real scale_: controls ? controls.buttonScale : 1
    readonly property bool landscape: controls ? controls.landscape : true
    readonly property real sideSize: (tv ? (landscape ? 56 : 48) : 72) * scale_
    readonly property real sideIcon: (tv ? (landscape ? 28 : 24) : 40) * scale_
    readonly property real seekSize: (tv ? (landscape ? 56 : 48) : 78) * scale_
    readonly property real seekIcon: (tv ? (landscape ? 28 : 24) : 46) * scale_
    readonly property real playSize: (tv ? (landscape ? 56 : 48) : 92) * scale_
    readonly property real playIcon: (tv ? (landscape ? 28 : 24) : 64) * scale_
    readonly property bool playing: st ? st.displayPlaying : false
    readonly property bool tooltips: controls ? controls.tooltips : false
    // Narrow phones close the gaps before the buttons leave the screen.
    readonly property real gap: tv ? 4 : Math.max(0, Math.min(16, ((parent ? parent.width : 1e6)
                                                                    - 2 * sideSize - 2 * seekSize - playSize) / 4))

    function itemFor(target) {
        switch (target) {
        case PlayerFocus.TransportFirst: return previous
        case PlayerFocus.SeekBack: return seekBack
        case PlayerFocus.PrimaryPlay: return playPause
        case PlayerFocus.SeekForward: return seekForward
        case PlayerFocus.TransportLast: return next
        }
        return null
    }

    // Read from the right the buttons run from the right: the two halves
    // trade sides and each lays its buttons out from the play/pause button
    // outward. The places are set here, so mirroring stays off inside.
    readonly property bool mirrored: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    implicitHeight: playSize + (tv ? 16 : 0)
    implicitWidth: tv ? backHalf.width + 8 + playSize + 8 + onHalf.width : 2 * (sideSize + seekSize + 2 * gap) + playSize

    component TransportButton: OsdButton {
        tv: root.tv
        controls: root.controls
        showTooltip: root.tooltips
    }

    // The half before play/pause (previous, seek back) and the half after it
    // (seek forward, next), each running outward from play/pause.
    readonly property Item startHalf: mirrored ? onHalf : backHalf
    Row {
        id: backHalf
        spacing: root.gap
        anchors.verticalCenter: playPause.verticalCenter
        x: root.mirrored ? playPause.x + playPause.width + (root.tv ? 8 : root.gap)
                         : (root.tv ? 0 : playPause.x - width - root.gap)
        layoutDirection: root.mirrored ? Qt.RightToLeft : Qt.LeftToRight
        TransportButton {
            id: previous
            objectName: "previousButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: root.sideSize; iconSize: root.sideIcon
            // Its bar points outward, to the row's start edge.
            icon: root.mirrored ? "skip_next" : "skip_previous"
            label: root.controls ? root.controls.previousTooltip : ""
            focusTarget: PlayerFocus.TransportFirst
            onActivated: root.controls.press("previous")
        }
        TransportButton {
            id: seekBack
            objectName: "skipBackButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: root.seekSize; iconSize: root.seekIcon
            icon: root.controls ? root.controls.seekBackIcon : "replay_10"
            label: root.controls ? root.controls.seekBackTooltip : ""
            focusTarget: PlayerFocus.SeekBack
            onActivated: root.controls.press("seekBack")
        }
    }
    TransportButton {
        id: playPause
        objectName: "playPauseButton"
        x: root.tv ? root.startHalf.width + 8 : (root.width - width) / 2
        y: root.tv ? 8 : 0
        buttonSize: root.playSize; iconSize: root.playIcon
        // A lost stream shows its stall, not a pause the viewer did not ask for.
        icon: root.st && root.st.streamStalled ? "cloud_off" : root.playing ? "pause" : "play_arrow"
        label: root.controls ? root.controls.playPauseTooltip : ""
        focusTarget: PlayerFocus.PrimaryPlay
        onActivated: root.controls.press("playPause")
    }
    Row {
        id: onHalf
        spacing: root.gap
        anchors.verticalCenter: playPause.verticalCenter
        x: root.mirrored ? (root.tv ? 0 : playPause.x - width - root.gap)
                         : playPause.x + playPause.width + (root.tv ? 8 : root.gap)
        layoutDirection: root.mirrored ? Qt.RightToLeft : Qt.LeftToRight
        TransportButton {
            id: seekForward
            objectName: "skipForwardButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: root.seekSize; iconSize: root.seekIcon
            icon: root.controls ? root.controls.seekForwardIcon : "forward_30"
            label: root.controls ? root.controls.seekForwardTooltip : ""
            focusTarget: PlayerFocus.SeekForward
            onActivated: root.controls.press("seekForward")
        }
        TransportButton {
            id: next
            objectName: "nextButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: root.sideSize; iconSize: root.sideIcon
            icon: root.mirrored ? "skip_previous" : "skip_next"
            label: root.controls ? root.controls.nextTooltip : ""
            focusTarget: PlayerFocus.TransportLast
            onActivated: root.controls.press("next")
        }
    }
}
