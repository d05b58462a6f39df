import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/video": the picture, the bring-up overlay, the on-screen display
// with its seek bar, transport and button row, and the indicators. Everything
// it shows comes from VideoPlayerState; keys and presses go back to it.
FocusScope {
    id: page
    objectName: "videoPlayerScreen"
    property RoutePage route
    readonly property VideoPlayerState st: screenModel.state
    readonly property bool ready: st !== null
    readonly property bool tv: ready && st.isTv
    readonly property bool desktop: ready && !st.isTv && !st.isPhone
    property string message
    // Held by the screen itself, the keys act on the picture (seek, volume):
    // outside TV always, on TV while the display is away.
    readonly property bool keysOnContent: !page.tv || !osd.visible

    focus: true

    VideoPlayerScreenModel {
        id: screenModel
        route: page.route
    }

    Connections {
        target: page.ready ? page.st.focusPlacement : null
        function onFocusRequested(target, button) { page.focusTarget(target, button) }
    }
    Connections {
        target: page.st
        function onTransientMessage(text) {
            page.message = text
            messageTimer.restart()
        }
        function onSyncPlaySheetRequested() { OverlaySheetController.show(syncPlaySheet, {}) }
    }
    Component {
        id: syncPlaySheet
        SyncPlayPlayerSheet {}
    }

    // Focus that fell out of the screen (its control went away) comes back
    // to it. Focus that a layer over the screen took (a picker, the exit
    // dialog, an application sheet) stays there: only focus that went
    // nowhere or up to one of the screen's ancestors is taken back.
    function restoreFocus() {
        const w = page.Window.window
        const focused = w ? w.activeFocusItem : null
        let item = focused
        while (item && item !== page && item !== page.Overlay.overlay)
            item = item.parent
        if (item || !page.visible || (page.route && !page.route.active))
            return
        let above = page.parent
        while (above && above !== focused)
            above = above.parent
        if (!focused || above === focused)
            page.forceActiveFocus()
    }

    function focusTarget(target, button) {
        let item = null
        switch (target) {
        case PlayerFocus.SeekBar:
            item = page.tv ? tvOverlay.seekBar.track : seekBar.track
            break
        case PlayerFocus.SkipSegment:
            item = skipOverlay.pill
            break
        case PlayerFocus.NextUpPlay:
            item = nextUpOverlay.playButton
            break
        case PlayerFocus.NextUpDismiss:
            item = nextUpOverlay.closeButton
            break
        case PlayerFocus.SecondaryButton:
            item = (page.tv ? tvOverlay.secondary : secondaryRow).itemAt(button)
            break
        default:
            item = (page.tv ? tvOverlay.transport : centreTransport).itemFor(target)
            break
        }
        if (item && item.visible)
            item.forceActiveFocus()
        else
            page.forceActiveFocus()
    }

    Binding {
        target: page.ready ? page.st.controls : null
        property: "landscape"
        value: page.width > page.height
    }

    // While the controls show, the subtitles keep above the bar along the
    // bottom (its share of the picture's view).
    readonly property real subtitleClearance: !osd.visible || page.height <= 0 ? 0
        : (page.tv ? tvOverlay.height : bottomBar.height) / page.height
    onSubtitleClearanceChanged: if (page.ready) page.st.setSubtitleClearance(subtitleClearance)
    onReadyChanged: if (page.ready) page.st.setSubtitleClearance(subtitleClearance)

    // The speed picker of the speed button.
    TrackSelectorDialog {
        id: speedPicker
        objectName: "speedPicker"
        title: L10n.tr.playerTooltipPlaybackSpeed
        onFinished: result => {
            if (result !== undefined && page.ready)
                page.st.controls.chooseSpeed(result)
        }
    }
    Connections {
        target: page.ready ? page.st.controls : null
        function onSpeedPickerRequested() {
            speedPicker.options = page.st.controls.speedOptionLabels()
            const current = page.st.controls.speedPreselected()
            speedPicker.selectedIndex = current >= 0 ? current : undefined
            speedPicker.open()
        }
    }

    // The name of the control that holds the focus, for the key rules.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            if (!page.st)
                return
            let item = page.Window.window ? page.Window.window.activeFocusItem : null
            while (item && item !== page && (item.focusTarget === undefined || item.focusTarget === PlayerFocus.None))
                item = item.parent
            if (!item)
                page.st.focusPlacement.setFocusedTarget(PlayerFocus.None, -1)
            else if (item === page)
                page.st.focusPlacement.setFocusedTarget(PlayerFocus.Screen, -1)
            else
                page.st.focusPlacement.setFocusedTarget(item.focusTarget, item.focusButton !== undefined ? item.focusButton : -1)
            // A control that went away with the display takes the focus out
            // of the screen: it comes back to the screen, which reads the keys.
            if (!item && page.visible && (!page.route || page.route.active))
                Qt.callLater(page.restoreFocus)
        }
    }

    Keys.onPressed: event => { event.accepted = page.ready && page.st.keys.handleKeyEvent(event, false) }
    Keys.onReleased: event => { event.accepted = page.ready && page.st.keys.handleKeyEvent(event, true) }

    // The backdrop and the picture; a native HDR window beneath shows through.
    // A picture drawn straight into the window covers all of it: no backdrop
    // is filled beneath it every frame.
    Rectangle {
        anchors.fill: parent
        visible: !videoSurface.drawsIntoWindow
        color: page.ready && page.st.videoShowsThrough ? "transparent" : "black"
    }
    MpvVideoItem {
        id: videoSurface
        objectName: "videoSurface"
        anchors.fill: parent
        output: screenModel.videoOutput
    }

    // Taps, hover and the cursor over the whole picture.
    // On the phone a tap waits out the double-tap time, a double tap skips
    // on its side, and a vertical drag sets brightness or volume.
    MouseArea {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        hoverEnabled: page.desktop
        cursorShape: page.desktop && page.ready && !page.st.osd.osdShown ? Qt.BlankCursor : Qt.ArrowCursor
        enabled: page.ready && !page.tv
        readonly property bool phone: page.ready && page.st.isPhone
        property point pressAt
        property bool dragging: false
        onPressed: mouse => {
            pressAt = Qt.point(mouse.x, mouse.y)
            dragging = false
            page.st.osd.pointerPressed()
        }
        onClicked: {
            if (dragging)
                return
            if (phone)
                tapTimer.restart()
            else
                page.st.osd.toggleControls()
        }
        onDoubleClicked: mouse => {
            if (!phone)
                return
            tapTimer.stop()
            page.st.gestures.doubleTapDown(mouse.x, mouse.y)
            page.st.gestures.doubleTap(width)
        }
        onPositionChanged: mouse => {
            if (page.desktop)
                page.st.osd.pointerMoved()
            if (!phone || !pressed)
                return
            if (!dragging && Math.abs(mouse.y - pressAt.y) > Qt.styleHints.startDragDistance
                    && Math.abs(mouse.y - pressAt.y) > Math.abs(mouse.x - pressAt.x)) {
                dragging = true
                page.st.gestures.dragStarted(pressAt.x, pressAt.y, width, height)
            }
            if (dragging)
                page.st.gestures.dragMoved(mouse.y)
        }
        onWheel: wheel => { wheel.accepted = page.desktop && page.st.keys.handleWheel(wheel.angleDelta.y, wheel.pixelDelta.y) }
        Timer {
            id: tapTimer
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: page.st.osd.toggleControls()
        }
    }

    // The start: black at 45 % over the picture, the loading mark on it.
    Rectangle {
        objectName: "bringupOverlay"
        anchors.fill: parent
        color: "#73000000"
        visible: page.ready && page.st.loading.bringupVisible
        PlacedLoadingOverlay {
            anchors.fill: parent
            message: page.ready ? page.st.loading.bringupText : ""
            showText: page.ready && page.st.loading.textShown
            position: page.ready ? page.st.loading.position : "middle"
            speed: page.ready ? page.st.loading.speed : "fast"
        }
    }

    // Full-picture thumbnails: while scrubbing, the frame covers the video,
    // fitted by the zoom mode.
    Rectangle {
        id: fullPreview
        objectName: "fullPicturePreview"
        readonly property TrickplayLoader loader: page.ready ? page.st.trickplay : null
        readonly property real at: page.ready && page.st.seekBar.scrubbing ? page.st.seekBar.previewPositionMs : -1
        readonly property string zoom: page.ready ? page.st.zoom.mode : "fit"
        readonly property real frameAspect: loader ? loader.aspect : 0.5625
        visible: loader !== null && loader.available && loader.fullPicture && at >= 0
        anchors.fill: parent
        color: "black"
        clip: true
        TrickplayTile {
            readonly property bool byWidth: zoom === "autoCrop" ? parent.height / parent.width < fullPreview.frameAspect
                                                                : parent.height / parent.width >= fullPreview.frameAspect
            readonly property string zoom: fullPreview.zoom
            anchors.centerIn: parent
            width: zoom === "stretch" || byWidth ? parent.width : parent.height / fullPreview.frameAspect
            height: zoom === "stretch" || !byWidth ? parent.height : parent.width * fullPreview.frameAspect
            source: fullPreview.visible ? fullPreview.loader.sheetSource(fullPreview.at) : ""
            tileRect: fullPreview.visible ? fullPreview.loader.tileRect(fullPreview.at) : Qt.rect(0, 0, 0, 0)
            columns: fullPreview.loader ? fullPreview.loader.columns : 1
            rows: fullPreview.loader ? fullPreview.loader.rows : 1
        }
    }

    // The title and description while paused (beneath the controls).
    PausedDescriptionOverlay {
        anchors.fill: parent
        st: page.st
    }

    // The on-screen display.
    Item {
        id: osd
        objectName: "osd"
        anchors.fill: parent
        visible: page.ready && page.st.osd.osdShown

        Rectangle {
            id: topBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: topRow.implicitHeight + 20
            gradient: Gradient {
                GradientStop { position: 0; color: "#DE000000" }
                GradientStop { position: 1; color: "transparent" }
            }
            Row {
                id: topRow
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 8 }
                spacing: 8
                PlayerButton {
                    objectName: "backButton"
                    visible: !page.tv
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    accessibleName: L10n.tr.back
                    size: 24
                    playerState: page.st
                    onTriggered: page.st.exitPlayback()
                }
                PlayerTitleBlock {
                    anchors.verticalCenter: parent.verticalCenter
                    width: topRow.width - 80 - (lockButton.visible ? lockButton.width + 8 : 0)
                    titles: page.st ? page.st.titles : null
                    screenWidth: page.width
                }
                PlayerButton {
                    id: lockButton
                    objectName: "lockButton"
                    visible: page.ready && page.st.osd.lockButtonShown
                    icon: "lock_outline"
                    accessibleName: L10n.tr.osdLockButton
                    size: 22
                    playerState: page.st
                    onTriggered: page.st.osd.lockControls()
                }
            }
        }

        // Phone and desktop: the seek bar and the secondary row along the
        // bottom, the transport in the middle of the picture.
        Rectangle {
            id: bottomBar
            objectName: "bottomBar"
            visible: !page.tv
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: bottomColumn.implicitHeight + 24
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#DE000000" }
            }
            Column {
                id: bottomColumn
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16; bottomMargin: 8 }
                spacing: 4
                PlayerSeekBar {
                    id: seekBar
                    width: parent.width
                    bar: page.ready ? page.st.seekBar : null
                    desktop: page.desktop
                }
                SecondaryControlsRow {
                    id: secondaryRow
                    width: parent.width
                    st: page.st
                }
            }
        }
        TransportButtons {
            id: centreTransport
            objectName: "centreTransport"
            visible: !page.tv && !(page.ready && page.st.seekBar.previewHoldsCentre)
            st: page.st
            width: implicitWidth
            height: implicitHeight
            anchors.centerIn: parent
        }

        TvBottomOverlay {
            id: tvOverlay
            visible: page.tv
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            st: page.tv ? page.st : null
        }

        // The seek thumbnails over the bar while scrubbing or hovering: one
        // tile, or a strip with the current one framed, sized and placed by
        // the viewer's choices; they rise into the free space above the bar.
        Item {
            id: seekPreview
            objectName: "seekPreview"
            readonly property TrickplayLoader loader: page.ready ? page.st.trickplay : null
            readonly property real at: page.ready ? page.st.seekBar.previewPositionMs : -1
            readonly property Item bar: page.tv ? tvOverlay : bottomBar
            readonly property real freeHeight: page.height - bar.height - topBar.height
            visible: loader !== null && loader.available && !loader.fullPicture && at >= 0
            x: 16
            width: page.width - 32
            height: loader ? loader.previewTileHeight : 0
            y: bar.y - 8 - height - (loader ? loader.previewTravel : 0)
            function place() {
                if (visible)
                    loader.placePreview(at, width, freeHeight)
            }
            onAtChanged: place()
            onVisibleChanged: place()
            onWidthChanged: place()
            onFreeHeightChanged: place()
            Row {
                x: seekPreview.loader ? seekPreview.loader.previewLeft : 0
                spacing: 4
                Repeater {
                    model: seekPreview.loader ? seekPreview.loader.previewTiles : null
                    delegate: Rectangle {
                        id: chrome
                        required property var model
                        readonly property bool current: model.offset === 0
                        objectName: current ? "seekPreviewCurrent" : "seekPreviewTile"
                        width: seekPreview.loader.previewTileWidth
                        height: seekPreview.loader.previewTileHeight
                        opacity: model.source.length > 0 ? 1 : 0
                        color: "black"
                        radius: Theme.isPixel ? 0 : 8
                        border.width: current ? 2 : (Theme.borders.cardBorder ? Theme.borders.cardBorder.width : 0)
                        border.color: current ? Theme.colors.accent
                                              : (Theme.borders.cardBorder ? Theme.borders.cardBorder.color : "transparent")
                        TrickplayTile {
                            anchors.fill: parent
                            anchors.margins: chrome.border.width
                            source: chrome.model.source
                            tileRect: Qt.rect(chrome.model.tileX, chrome.model.tileY, chrome.model.tileWidth, chrome.model.tileHeight)
                            columns: seekPreview.loader.columns
                            rows: seekPreview.loader.rows
                        }
                        Rectangle {
                            visible: chrome.current && timeLabel.text.length > 0
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: chrome.border.width }
                            height: timeLabel.implicitHeight + 10
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: "#BF000000" }
                            }
                            Text {
                                id: timeLabel
                                anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 4 }
                                text: page.ready ? page.st.seekBar.aboveCenter : ""
                                textFormat: Text.PlainText
                                color: "#B3FFFFFF"
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }
    }

    // The prompts: skip a segment, the next item, still watching.
    SkipSegmentOverlay {
        id: skipOverlay
        visible: page.ready && page.st.prompts.skipPromptShown && !page.st.prompts.nextUpVisible
        prompts: page.ready ? page.st.prompts : null
        st: page.st
        anchors { right: parent.right; rightMargin: 24; bottom: parent.bottom }
        anchors.bottomMargin: (page.tv ? tvOverlay.height : bottomBar.height) + 4
    }
    NextUpOverlay {
        id: nextUpOverlay
        visible: page.ready && page.st.prompts.nextUpVisible
        prompts: page.ready ? page.st.prompts : null
        anchors { right: parent.right; rightMargin: 24; bottom: parent.bottom; bottomMargin: 120 }
    }
    StillWatchingDialog {
        id: stillWatching
        onFinished: result => page.st.prompts.answerStillWatching(result === true ? 1 : (result === false ? 0 : -1))
    }
    Connections {
        target: page.ready ? page.st.prompts : null
        function onStillWatchingShownChanged() {
            if (page.st.prompts.stillWatchingShown)
                stillWatching.open()
        }
    }

    // The pickers of the panels: one list dialog, told what to list.
    TrackSelectorDialog {
        id: panelPicker
        objectName: "panelPicker"
        property string kind
        footer: (kind === "audio" || kind === "subtitle") && page.ready && page.st.panels.delayFooter ? delayComponent : null
        onFinished: result => {
            if (page.ready)
                page.st.panels.picker.choose(kind, result)
        }
    }
    Component {
        id: delayComponent
        DelayFooter {
            width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
            panels: page.st.panels
            readonly property bool audio: panelPicker.kind === "audio"
            label: audio ? L10n.tr.audioDelay : L10n.tr.subtitleDelay
            delay: audio ? page.st.panels.audioDelay : page.st.panels.subtitleDelay
            onChanged: seconds => page.st.panels.applyDelay(audio, seconds)
        }
    }
    StreamInfoDialog {
        id: streamInfo
        panels: page.ready ? page.st.panels : null
        onShortcutsRequested: {
            shortcutsDialog.open()
            page.st.controlPressed()
        }
    }
    KeyboardShortcutsDialog { id: shortcutsDialog }
    CastCrewDialog {
        id: castDialog
        panels: page.ready ? page.st.panels : null
    }
    Connections {
        target: page.ready ? page.st.panels.picker : null
        function onPickerRequested(kind, title, options, selected) {
            // The remote results open over a closing picker: wait a turn.
            Qt.callLater(() => {
                panelPicker.kind = kind
                panelPicker.title = title
                panelPicker.options = options
                panelPicker.selectedIndex = selected
                panelPicker.open()
            })
        }
    }
    Connections {
        target: page.ready ? page.st.panels : null
        function onStreamInfoOpened(title) {
            streamInfo.title = title
            streamInfo.open()
        }
        function onCastOpened() { castDialog.open() }
        // The person's page opens above the player once the panel is gone.
        function onPersonPageRequested(route) {
            castDialog.closeWith(undefined)
            Qt.callLater(() => {
                if (page.ready)
                    AppRouter.push(route)
            })
        }
    }

    // Buffering after the start.
    PlacedLoadingOverlay {
        anchors.fill: parent
        visible: page.ready && page.st.loading.bufferingVisible
        message: "Loading Stream..."
        showText: page.ready && page.st.loading.textShown
        position: page.ready ? page.st.loading.position : "middle"
        speed: page.ready ? page.st.loading.speed : "fast"
    }

    // Phone lock mode: a tap arms the pill, a long press on it unlocks.
    MouseArea {
        objectName: "lockedOverlay"
        anchors.fill: parent
        visible: page.ready && page.st.osd.lockedOverlayShown
        onClicked: page.st.showControls()
        Rectangle {
            anchors.centerIn: parent
            width: unlockRow.implicitWidth + 32
            height: unlockRow.implicitHeight + 24
            radius: 20
            color: "#B8000000"
            border.color: "#2EFFFFFF"
            border.width: 1
            Row {
                id: unlockRow
                anchors.centerIn: parent
                spacing: 8
                SfSymbol { icon: "lock_outline"; size: 18; color: "#B3FFFFFF"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.longPressToUnlock
                    textFormat: Text.PlainText
                    color: "#B3FFFFFF"
                    font.pixelSize: 13
                }
            }
            MouseArea {
                objectName: "unlockPill"
                anchors.fill: parent
                onClicked: page.st.showControls()
                onPressAndHold: page.st.osd.unlockControls()
            }
        }
    }

    // The volume indicator: level bar and percentage, right of centre.
    Rectangle {
        id: volumeIndicator
        objectName: "volumeIndicator"
        readonly property real level: page.ready ? Math.max(0, Math.min(1, page.st.volume / 100)) : 0
        x: parent.width / 2 + parent.width / 2 * 0.85 - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: 88 + 28
        height: volumeColumn.implicitHeight + 32
        radius: 14
        color: "#99000000"
        opacity: page.ready && page.st.volumeIndicatorVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Column {
            id: volumeColumn
            anchors.centerIn: parent
            spacing: 10
            SfSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: volumeIndicator.level <= 0 ? "volume_off" : (volumeIndicator.level < 0.5 ? "volume_down" : "volume_up")
                size: 24
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 4; height: 120; radius: 2
                color: "#3DFFFFFF"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.height * volumeIndicator.level
                    radius: 2
                    color: "white"
                }
            }
            Text {
                width: 88
                horizontalAlignment: Text.AlignHCenter
                text: Math.round(volumeIndicator.level * 100) + "%"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
    }

    // The phone's double-tap counts on each side and the brightness level.
    component SideBubble: Rectangle {
        property string text
        width: bubbleText.implicitWidth + 32
        height: bubbleText.implicitHeight + 20
        radius: height / 2
        color: "#99000000"
        anchors.verticalCenter: parent.verticalCenter
        Text {
            id: bubbleText
            anchors.centerIn: parent
            text: parent.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
    SideBubble {
        objectName: "doubleTapBack"
        visible: page.ready && page.st.gestures.backVisible
        x: parent.width / 4 - width / 2
        text: page.ready ? "- " + L10n.tr.format("secondsCount", [page.st.gestures.backSeconds]) : ""
    }
    SideBubble {
        objectName: "doubleTapForward"
        visible: page.ready && page.st.gestures.forwardVisible
        x: parent.width * 3 / 4 - width / 2
        text: page.ready ? "+ " + L10n.tr.format("secondsCount", [page.st.gestures.forwardSeconds]) : ""
    }
    SideBubble {
        objectName: "brightnessIndicator"
        visible: page.ready && page.st.gestures.brightnessIndicatorVisible
        x: parent.width / 2 - parent.width / 2 * 0.85 - width / 2
        text: page.ready ? "\u2600 " + Math.round(page.st.gestures.brightness * 100) + "%" : ""
    }

    // The zoom toast, top centre.
    Rectangle {
        objectName: "zoomToast"
        visible: page.ready && page.st.zoom.toast.length > 0
        anchors { top: parent.top; topMargin: 12; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 32, zoomText.implicitWidth + 32)
        height: zoomText.implicitHeight + 16
        radius: 8
        color: "#CC202020"
        Text {
            id: zoomText
            anchors.centerIn: parent
            text: page.ready ? page.st.zoom.toast : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
        }
    }

    // A lost stream, over its last picture: while the server is away it
    // waits and opens the stream again by itself; given up on, it says so.
    // Retry opens it again at once where it stopped.
    Rectangle {
        id: lossPanel
        objectName: "streamLossPanel"
        readonly property StreamLossState loss: page.ready ? page.st.streamLoss : null
        visible: loss !== null && loss.shown
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, Math.max(lossColumn.implicitWidth, 280) + 48)
        height: lossColumn.implicitHeight + 40
        radius: 12
        color: "#E6202020"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: lossText.text
        Column {
            id: lossColumn
            anchors.centerIn: parent
            spacing: 16
            SfSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: lossPanel.loss && lossPanel.loss.waiting ? "cloud_off" : "error_outline"
                size: page.tv ? 40 : 32
                color: "white"
            }
            Text {
                id: lossText
                objectName: "streamLossText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 96)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: lossPanel.loss ? lossPanel.loss.text : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: page.tv ? 22 : 16
            }
            PlayerButton {
                objectName: "streamRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: L10n.tr.retry
                onTriggered: if (lossPanel.loss) lossPanel.loss.retry()
            }
        }
    }

    // A start that failed, in place of a black picture: why, Retry (the
    // same entry again) and Back (leaves the player, as Back and Escape do).
    Rectangle {
        id: failurePanel
        objectName: "startFailurePanel"
        readonly property StartFailureState failure: page.ready ? page.st.startFailure : null
        visible: failure !== null && failure.shown
        // The keys go to Retry, whatever control held them before the start failed.
        onVisibleChanged: if (visible) startRetry.forceActiveFocus()
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, Math.max(failureColumn.implicitWidth, 280) + 48)
        height: failureColumn.implicitHeight + 40
        radius: 12
        // Opaque: the transport buttons behind it would read through its text.
        color: "#202020"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: failureText.text
        Column {
            id: failureColumn
            anchors.centerIn: parent
            spacing: 16
            SfSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "error_outline"
                size: page.tv ? 40 : 32
                color: "white"
            }
            Text {
                id: failureText
                objectName: "startFailureText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 96)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: failurePanel.failure ? failurePanel.failure.text : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: page.tv ? 22 : 16
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                PlayerButton {
                    id: startRetry
                    objectName: "startRetryButton"
                    KeyNavigation.right: startBack
                    label: L10n.tr.retry
                    onTriggered: if (failurePanel.failure) failurePanel.failure.retry()
                }
                PlayerButton {
                    id: startBack
                    objectName: "startBackButton"
                    KeyNavigation.left: startRetry
                    label: L10n.tr.back
                    onTriggered: if (page.ready) page.st.exitPlayback()
                }
            }
        }
    }

    // A short message at the bottom (a failed start, for one).
    Rectangle {
        objectName: "playerMessage"
        visible: messageTimer.running
        anchors { bottom: parent.bottom; bottomMargin: 120; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 32, messageText.implicitWidth + 40)
        height: messageText.implicitHeight + 24
        radius: 8
        color: "#E6323232"
        Text {
            id: messageText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, page.width - 72)
            wrapMode: Text.Wrap
            text: page.message
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
        }
    }
    Timer { id: messageTimer; interval: 4000 }
}
