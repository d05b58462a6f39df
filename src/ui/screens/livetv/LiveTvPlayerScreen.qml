import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/live-tv/player": one channel full screen, with the information overlay
// (the channel and its programmes at the top, the timeline and the controls
// at the bottom) and the health layer over the picture. The player's state
// decides; this view lays out, moves focus where it is told and forwards keys.
FocusScope {
    id: page
    objectName: "liveTvPlayerScreen"
    property RoutePage route
    readonly property LiveTvPlayerState st: screen.player
    readonly property bool ready: st !== null
    readonly property bool tv: ready && st.tv
    readonly property bool desktop: ready && !st.tv && !st.phone
    readonly property bool overlayShown: ready && st.osd.infoVisible && !st.overlays.guideOpen
    focus: true

    LiveTvPlayerScreenModel {
        id: screen
        route: page.route
    }

    Connections {
        target: screen
        function onSnack(text, durationMs) { SnackBarQueue.show(text, durationMs) }
    }
    Connections {
        target: page.ready ? page.st.osd : null
        function onFocusRequested(control) { page.focusControl(control) }
    }

    function controlItem(control) {
        switch (control) {
        case LiveTvPlayerOsd.Previous: return previousButton
        case LiveTvPlayerOsd.Next: return nextButton
        case LiveTvPlayerOsd.Last: return lastButton
        case LiveTvPlayerOsd.PlayPause: return playPauseButton
        case LiveTvPlayerOsd.Channels: return channelsButton
        case LiveTvPlayerOsd.Audio: return audioButton
        case LiveTvPlayerOsd.Subtitle: return subtitleButton
        case LiveTvPlayerOsd.Bitrate: return bitrateButton
        case LiveTvPlayerOsd.Info: return infoButton
        case LiveTvPlayerOsd.Retry: return retryButton
        }
        return null
    }
    function focusControl(control) {
        const item = controlItem(control)
        if (item && item.visible)
            item.forceActiveFocus()
        else
            keySink.forceActiveFocus()
    }

    // The player's own keys: what no control took.
    Item {
        id: keySink
        objectName: "liveTvPlayerKeys"
        anchors.fill: parent
        focus: true
        // Its keys act on the picture: outside TV, and on TV while the
        // overlay is away (no control to frame).
        readonly property bool keysOnContent: !page.tv || !page.overlayShown
        Accessible.role: Accessible.Pane
        Accessible.name: page.ready ? page.st.channelName : ""
        // While the guide is over the picture every key is the guide's.
        onActiveFocusChanged: if (activeFocus && guideLoader.item) guideLoader.item.forceActiveFocus()
    }
    Keys.onPressed: event => {
        event.accepted = page.ready && page.st.osd.handleKey(event.key, event.isAutoRepeat, page.LayoutMirroring.enabled)
    }

    Rectangle { anchors.fill: parent; color: "black" }

    // The picture: full screen, or the guide's preview while the guide is open.
    // The guide's mini player: left 40, top 32, the window width less 80 within 120..300 px.
    readonly property real previewWidth: Math.max(120, Math.min(300, width - 80))
    readonly property rect videoRect: ready && st.overlays.guideOpen
        ? Qt.rect(40, 32, previewWidth, previewWidth * 0.56)
        : Qt.rect(0, 0, width, height)
    MpvVideoItem {
        id: video
        objectName: "liveTvVideo"
        x: page.videoRect.x; y: page.videoRect.y
        width: page.videoRect.width; height: page.videoRect.height
        output: screen.videoOutput
        Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    }

    BusyIndicatorRing {
        objectName: "liveTvLoading"
        anchors.centerIn: parent
        visible: screen.loading
        size: 40
    }

    // Taps, hover and the pointer over the whole picture.
    MouseArea {
        anchors.fill: parent
        enabled: page.ready && !page.tv
        hoverEnabled: page.desktop
        cursorShape: page.desktop && !page.st.osd.infoVisible ? Qt.BlankCursor : Qt.ArrowCursor
        onClicked: page.st.osd.toggleInfo()
        onPositionChanged: if (page.desktop) page.st.osd.pointerMoved()
    }

    // The health layer, over the picture wherever it stands.
    Item {
        id: health
        objectName: "liveTvHealth"
        x: video.x; y: video.y; width: video.width; height: video.height
        visible: page.ready
        readonly property int kind: page.ready ? page.st.health : LiveTvPlayerState.None
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            spacing: 12
            visible: health.kind !== LiveTvPlayerState.None
            BusyIndicatorRing {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: health.kind === LiveTvPlayerState.Reconnecting || health.kind === LiveTvPlayerState.Buffering
                size: 36
            }
            Text {
                objectName: "liveTvHealthText"
                width: parent.width
                visible: text.length > 0
                text: page.ready ? page.st.healthText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: 16
            }
            LiveTvControlButton {
                id: retryButton
                objectName: "liveTvRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: health.kind === LiveTvPlayerState.Failed || health.kind === LiveTvPlayerState.Status
                tv: page.tv
                icon: "refresh"
                label: health.kind === LiveTvPlayerState.Failed ? "Retry" : "Retry channel"
                control: LiveTvPlayerOsd.Retry
                onActivated: page.st.retry()
            }
        }
    }

    // ---- the guide over the picture ----
    Loader {
        id: guideLoader
        anchors.fill: parent
        active: page.ready && page.st.overlays.guideOpen
        sourceComponent: LiveTvGuideScreen {
            overlayMode: true
            route: page.route
            currentChannel: page.st.currentChannelValue
        }
        onLoaded: item.forceActiveFocus()
        // The guide took the focus with it: the player's keys get it back.
        onActiveChanged: if (!active) keySink.forceActiveFocus()
    }
    Connections {
        target: guideLoader.item ? guideLoader.item.model : null
        function onChannelChosen(channelId, channels) { page.st.overlays.chooseGuideChannelFrom(channelId, channels) }
        function onCloseRequested() { page.st.overlays.closeGuideOverlay() }
        function onReturnToTarvoTvRequested() { page.st.returnHome() }
        function onExitPlaybackRequested() { page.st.exitPlayback() }
    }

    // ---- the channel carousel (TV) ----
    Loader {
        id: carouselLoader
        anchors.fill: parent
        active: page.ready && page.st.overlays.carouselOpen && page.st.overlays.carousel !== null
        sourceComponent: ChannelCarouselOverlay {
            carousel: page.st.overlays.carousel
            onDismissed: page.st.overlays.dismissChannelCarousel(false)
        }
        onLoaded: item.forceActiveFocus()
    }

    // ---- the top overlay ----
    Rectangle {
        id: topOverlay
        objectName: "liveTvTopOverlay"
        visible: page.overlayShown
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: topColumn.implicitHeight + 20
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.87) }
            GradientStop { position: 1; color: "transparent" }
        }
        Column {
            id: topColumn
            x: 16; y: 8
            width: parent.width - 32
            Row {
                width: parent.width
                spacing: 8
                LiveTvControlButton {
                    id: liveTvBack
                    objectName: "liveTvBack"
                    visible: !page.tv
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    label: L10n.tr.back
                    onActivated: page.st.exitPlayback()
                }
                Rectangle {
                    id: channelNumberBadge
                    objectName: "liveTvChannelNumber"
                    visible: page.ready && page.st.channelNumber.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 4
                    color: Theme.colors.accent
                    width: numberText.implicitWidth + 20
                    height: numberText.implicitHeight + 8
                    Text {
                        id: numberText
                        anchors.centerIn: parent
                        text: page.ready ? page.st.channelNumber : ""
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 16
                        font.bold: true
                    }
                }
                Text {
                    objectName: "liveTvChannelName"
                    anchors.verticalCenter: parent.verticalCenter
                    // The room after the back button and the number, not
                    // read from its own place, which a mirrored row sets
                    // from this width.
                    readonly property real leading: (!page.tv ? liveTvBack.width + 8 : 0)
                                                    + (page.ready && page.st.channelNumber.length > 0 ? channelNumberBadge.width + 8 : 0)
                    width: Math.max(0, topColumn.width - leading - channelControls.width - 16)
                    text: page.ready ? page.st.channelName : ""
                    textFormat: Text.PlainText
                    // From the start edge whatever the name's own script:
                    // beside the number, at the right when mirrored.
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Row {
                    id: channelControls
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    LiveTvControlButton {
                        id: previousButton
                        objectName: "liveTvPrevious"
                        tv: page.tv
                        visible: !page.tv || (page.ready && page.st.canStepUp)
                        enabledAction: page.ready && page.st.canStepUp
                        icon: "keyboard_arrow_up"
                        label: "Previous channel"
                        control: LiveTvPlayerOsd.Previous
                        onActivated: page.st.stepChannel(-1)
                    }
                    LiveTvControlButton {
                        id: nextButton
                        objectName: "liveTvNext"
                        tv: page.tv
                        visible: !page.tv || (page.ready && page.st.canStepDown)
                        enabledAction: page.ready && page.st.canStepDown
                        icon: "keyboard_arrow_down"
                        label: "Next channel"
                        control: LiveTvPlayerOsd.Next
                        onActivated: page.st.stepChannel(1)
                    }
                    LiveTvControlButton {
                        id: lastButton
                        objectName: "liveTvLast"
                        tv: page.tv
                        visible: page.tv && page.ready && page.st.hasPreviousChannel && !page.st.busy
                        icon: "undo"
                        label: "Return to previous channel"
                        control: LiveTvPlayerOsd.Last
                        onActivated: page.st.watchPreviousChannel()
                    }
                    TarvoPreviousChannelButton {
                        objectName: "liveTvPreviousChannel"
                        visible: !page.tv
                        previousChannelName: page.ready ? page.st.previousChannelName : ""
                        action: page.ready && page.st.hasPreviousChannel && !page.st.busy
                                ? function() { page.st.watchPreviousChannel() } : null
                    }
                    Rectangle {
                        objectName: "liveTvRecordDot"
                        visible: page.ready && page.st.programme.hasTimer
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14; height: 14; radius: 7
                        color: "red"
                    }
                }
            }
            TarvoPickerNowNext {
                objectName: "liveTvNowNext"
                width: parent.width
                loading: page.ready && page.st.programme.loading
                nowTitle: page.ready ? page.st.programme.nowTitle : ""
                nowTime: page.ready ? page.st.programme.nowTime : ""
                nextTitle: page.ready ? page.st.programme.nextTitle : ""
                nextTime: page.ready ? page.st.programme.nextTime : ""
            }
        }
    }

    // ---- the bottom overlay ----
    Rectangle {
        objectName: "liveTvBottomOverlay"
        visible: page.overlayShown
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: bottomColumn.implicitHeight + 28
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.87) }
        }
        Column {
            id: bottomColumn
            x: 16; y: 12
            width: parent.width - 32
            spacing: 4
            Text {
                visible: text.length > 0
                width: parent.width
                text: page.ready ? page.st.programme.episodeTitle : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 14
            }
            // The timeline reads as the video player's seek bar does, in
            // every language: the programme runs from its start at the left,
            // the times stand at its two ends.
            ProgressBar {
                objectName: "liveTvTimeline"
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                width: parent.width
                height: 3
                from: 0; to: 1
                value: page.ready ? page.st.timelineProgress : 0
                indeterminate: page.ready && page.st.timelineIndeterminate
                background: Rectangle { implicitHeight: 3; radius: 2; color: Qt.rgba(1, 1, 1, 0.24) }
                contentItem: Item {
                    Rectangle {
                        width: parent.width * (page.ready ? page.st.timelineProgress : 0)
                        height: parent.height
                        radius: 2
                        color: Theme.colors.accent
                        visible: !(page.ready && page.st.timelineIndeterminate)
                    }
                }
            }
            Item {
                objectName: "liveTvTimelineLabels"
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                width: parent.width
                height: leftLabel.implicitHeight
                Text {
                    id: leftLabel
                    objectName: "liveTvTimelineStart"
                    anchors.left: parent.left
                    text: page.ready ? page.st.timelineLeft : ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.54)
                    font.pixelSize: 12
                }
                Text {
                    objectName: "liveTvTimelineEnd"
                    anchors.right: parent.right
                    text: page.ready ? page.st.timelineRight : ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.54)
                    font.pixelSize: 12
                }
            }
            Row {
                id: controlsRow
                objectName: "liveTvControlsRow"
                // From the start edge: the row mirrors its buttons, and its
                // place in the column follows (a column sets no x).
                x: LayoutMirroring.enabled ? parent.width - width : 0
                topPadding: 8
                spacing: 8
                LiveTvControlButton {
                    id: playPauseButton
                    objectName: "liveTvPlayPause"
                    tv: page.tv
                    icon: page.ready && page.st.playing ? "pause" : "play_arrow"
                    label: page.ready && page.st.playing ? L10n.tr.pause : L10n.tr.play
                    control: LiveTvPlayerOsd.PlayPause
                    onActivated: page.st.togglePlayback()
                }
                LiveTvControlButton {
                    id: channelsButton
                    objectName: "liveTvChannels"
                    tv: page.tv
                    icon: "list"
                    label: L10n.tr.channels
                    control: LiveTvPlayerOsd.Channels
                    onActivated: page.st.overlays.showChannelPicker()
                }
                LiveTvControlButton {
                    id: audioButton
                    objectName: "liveTvAudio"
                    tv: page.tv
                    visible: page.ready && page.st.panels.audioChoices
                    icon: "audiotrack"
                    label: L10n.tr.audioTrack
                    control: LiveTvPlayerOsd.Audio
                    onActivated: page.st.panels.openAudioPicker()
                }
                LiveTvControlButton {
                    id: subtitleButton
                    objectName: "liveTvSubtitle"
                    tv: page.tv
                    visible: page.ready && page.st.panels.subtitleChoices
                    icon: "subtitles"
                    label: L10n.tr.subtitleTrack
                    control: LiveTvPlayerOsd.Subtitle
                    onActivated: page.st.panels.openSubtitlePicker()
                }
                LiveTvControlButton {
                    id: bitrateButton
                    objectName: "liveTvBitrate"
                    tv: page.tv
                    icon: "video_settings"
                    label: L10n.tr.bitrate
                    control: LiveTvPlayerOsd.Bitrate
                    onActivated: page.st.panels.openBitratePicker()
                }
                LiveTvControlButton {
                    id: infoButton
                    objectName: "liveTvPlaybackInfo"
                    tv: page.tv
                    icon: "info"
                    label: L10n.tr.playbackInformation
                    control: LiveTvPlayerOsd.Info
                    onActivated: {
                        page.st.panels.openStreamInfo()
                        streamInfoDialog.title = L10n.tr.playbackInformation
                        streamInfoDialog.open()
                    }
                }
            }
        }
    }

    // ---- the pickers and the information panel ----
    Connections {
        target: page.ready ? page.st.panels.picker : null
        function onPickerRequested(kind, title, options, selected) {
            const dialog = kind === "audio" ? audioPicker : kind === "subtitle" ? subtitlePicker : bitratePicker
            dialog.title = title
            dialog.options = options
            dialog.selectedIndex = selected
            dialog.open()
        }
    }
    TrackSelectorDialog {
        id: audioPicker
        objectName: "liveTvAudioPicker"
        onFinished: result => { if (page.ready) page.st.panels.picker.choose("audio", result) }
    }
    TrackSelectorDialog {
        id: subtitlePicker
        objectName: "liveTvSubtitlePicker"
        onFinished: result => { if (page.ready) page.st.panels.picker.choose("subtitle", result) }
    }
    TrackSelectorDialog {
        id: bitratePicker
        objectName: "liveTvBitratePicker"
        onFinished: result => { if (page.ready) page.st.panels.picker.choose("bitrate", result) }
    }
    StreamInfoDialog {
        id: streamInfoDialog
        objectName: "liveTvStreamInfo"
        panels: page.ready ? page.st.panels : null
    }

    // From open() until it has gone (opened waits for its opening
    // transition, long enough for a focus move to take its keys).
    readonly property bool dialogOpen: audioPicker.visible || subtitlePicker.visible || bitratePicker.visible
                                       || streamInfoDialog.visible
    onDialogOpenChanged: if (page.ready) page.st.osd.setDialogOpen(dialogOpen)

    // Which control holds the focus, for the player's focus order.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: {
        if (!page.ready)
            return
        let item = focusedItem
        while (item && item !== page && item.control === undefined)
            item = item.parent
        page.st.osd.controlFocused(item && item !== page && item.control !== undefined ? item.control : LiveTvPlayerOsd.Root)
    }
}
