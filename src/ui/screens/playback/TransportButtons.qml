import QtQuick
import TarvoTV

// The five transport buttons: previous, seek back, play/pause, seek forward
// and next. Centred on the picture on the phone and desktop (the play/pause
// button at the exact centre), in the bottom row on TV.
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

    // Media order reads the same in every language: a right-to-left layout
    // moves the group, not the buttons within it.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    implicitHeight: playSize + (tv ? 16 : 0)
    implicitWidth: tv ? leftHalf.width + 8 + playSize + 8 + rightHalf.width : 2 * (sideSize + seekSize + 2 * gap) + playSize

    component TransportButton: OsdButton {
        tv: root.tv
        controls: root.controls
        showTooltip: root.tooltips
    }

    // Left half aligned to its right end, right half to its left end.
    Row {
        id: leftHalf
        spacing: root.gap
        anchors.verticalCenter: playPause.verticalCenter
        x: root.tv ? 0 : playPause.x - width - root.gap
        layoutDirection: Qt.LeftToRight
        TransportButton {
            id: previous
            objectName: "previousButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: root.sideSize; iconSize: root.sideIcon
            icon: "skip_previous"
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
        x: root.tv ? leftHalf.width + 8 : (root.width - width) / 2
        y: root.tv ? 8 : 0
        buttonSize: root.playSize; iconSize: root.playIcon
        // A lost stream shows its stall, not a pause the viewer did not ask for.
        icon: root.st && root.st.streamStalled ? "cloud_off" : root.playing ? "pause" : "play_arrow"
        label: root.controls ? root.controls.playPauseTooltip : ""
        focusTarget: PlayerFocus.PrimaryPlay
        onActivated: root.controls.press("playPause")
    }
    Row {
        id: rightHalf
        spacing: root.gap
        anchors.verticalCenter: playPause.verticalCenter
        x: playPause.x + playPause.width + (root.tv ? 8 : root.gap)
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
            icon: "skip_next"
            label: root.controls ? root.controls.nextTooltip : ""
            focusTarget: PlayerFocus.TransportLast
            onActivated: root.controls.press("next")
        }
    }
}
