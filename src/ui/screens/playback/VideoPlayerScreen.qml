import QtQuick
import TarvoTV
import TarvoTV.Design

// "/player/video": the picture, the bring-up overlay, the on-screen display
// with its control strip, and the indicators. Everything it shows comes from
// VideoPlayerState; keys and presses go back to it.
FocusScope {
    id: page
    objectName: "videoPlayerScreen"
    property var route
    readonly property var st: screenModel.state
    readonly property bool ready: st !== null
    readonly property bool tv: ready && st.isTv
    readonly property bool desktop: ready && !st.isTv && !st.isPhone
    property string message

    focus: true

    VideoPlayerScreenModel {
        id: screenModel
        route: page.route
    }

    Connections {
        target: page.st
        function onFocusRequested(target) { page.focusTarget(target) }
        function onTransientMessage(text) {
            page.message = text
            messageTimer.restart()
        }
    }

    function restoreFocus() {
        const w = page.Window.window
        let item = w ? w.activeFocusItem : null
        while (item && item !== page)
            item = item.parent
        if (!item && page.visible && (!page.route || page.route.active))
            page.forceActiveFocus()
    }

    function focusTarget(target) {
        const items = {
            "seekbar": seekBar, "primaryPlay": playButton, "transportFirst": backButton,
            "transportLast": forwardButton, "secondary": speedButton
        }
        const item = items[target]
        if (item && item.visible)
            item.forceActiveFocus()
        else
            page.forceActiveFocus()
    }

    // The name of the control that holds the focus, for the key rules.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            if (!page.st)
                return
            let item = page.Window.window ? page.Window.window.activeFocusItem : null
            while (item && item !== page && !item.focusTarget)
                item = item.parent
            page.st.focusedTarget = !item ? "" : (item === page ? "root" : item.focusTarget)
            // A control that went away with the display takes the focus out
            // of the screen: it comes back to the screen, which reads the keys.
            if (!item && page.visible && (!page.route || page.route.active))
                Qt.callLater(page.restoreFocus)
        }
    }

    Keys.onPressed: event => { event.accepted = page.ready && page.st.handleKeyEvent(event, false) }
    Keys.onReleased: event => { event.accepted = page.ready && page.st.handleKeyEvent(event, true) }

    // The backdrop and the picture.
    Rectangle { anchors.fill: parent; color: "black" }
    MpvVideoItem {
        objectName: "videoSurface"
        anchors.fill: parent
        output: screenModel.videoOutput
    }

    // Taps, hover and the cursor over the whole picture.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: page.desktop
        cursorShape: page.desktop && page.ready && !page.st.osdShown ? Qt.BlankCursor : Qt.ArrowCursor
        enabled: page.ready && !page.tv
        onClicked: page.st.toggleControls()
        onPositionChanged: if (page.desktop) page.st.pointerMoved()
    }

    // The start: black at 45 % over the picture, the loading mark on it.
    Rectangle {
        objectName: "bringupOverlay"
        anchors.fill: parent
        color: "#73000000"
        visible: page.ready && page.st.bringupVisible
        PlacedLoadingOverlay {
            anchors.fill: parent
            message: page.ready ? page.st.bringupText : ""
            showText: page.ready && page.st.loadingTextShown
            position: page.ready ? page.st.loadingPosition : "middle"
            speed: page.ready ? page.st.loadingSpeed : "fast"
        }
    }

    // The on-screen display.
    Item {
        id: osd
        objectName: "osd"
        anchors.fill: parent
        visible: page.ready && page.st.osdShown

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
                    icon: "arrow_back"
                    size: 24
                    playerState: page.st
                    onTriggered: page.st.exitPlayback()
                }
                Text {
                    objectName: "playerTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: topRow.width - 80
                    elide: Text.ElideRight
                    text: page.ready ? page.st.title : ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
            }
        }

        Rectangle {
            id: bottomBar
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

                Item {
                    id: seekBar
                    objectName: "seekBar"
                    property string focusTarget: "seekbar"
                    width: parent.width
                    height: 24
                    activeFocusOnTab: true
                    readonly property real progress: page.ready && page.st.durationMs > 0
                        ? Math.min(1, Math.max(0, page.st.positionMs / page.st.durationMs)) : 0
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        height: seekBar.activeFocus ? 8 : 4
                        radius: height / 2
                        color: "#3DFFFFFF"
                        Rectangle {
                            width: parent.width * seekBar.progress
                            height: parent.height
                            radius: parent.radius
                            color: "#FF56D9CC"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: mouse => {
                            const target = page.st.durationMs * mouse.x / width
                            page.st.seekRelative(target - page.st.positionMs, true)
                        }
                    }
                }

                Item {
                    id: bottomLine
                    width: parent.width
                    height: 48
                    Text {
                        objectName: "playerTime"
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        text: page.ready ? page.timeText(page.st.positionMs) + " / " + page.timeText(page.st.durationMs) : ""
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 14
                    }
                    Row {
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 8
                        PlayerButton {
                            id: speedButton
                            objectName: "speedButton"
                            focusTarget: "secondary"
                            label: page.ready ? page.st.speed.toFixed(2).replace(/0$/, "") + "×" : ""
                            playerState: page.st
                            onTriggered: page.st.stepPlaybackSpeed(page.st.speed >= 2 ? -6 : 1)
                        }
                        PlayerButton {
                            objectName: "muteButton"
                            icon: page.ready && page.st.volume <= 0 ? "volume_off" : "volume_up"
                            playerState: page.st
                            onTriggered: page.st.toggleMute()
                        }
                        PlayerButton {
                            objectName: "zoomButton"
                            icon: "aspect_ratio"
                            playerState: page.st
                            onTriggered: page.st.cyclePlayerZoom()
                        }
                        PlayerButton {
                            objectName: "alwaysOnTopButton"
                            visible: page.desktop
                            icon: "push_pin"
                            opacity: page.ready && page.st.alwaysOnTop ? 1 : 0.5
                            playerState: page.st
                            onTriggered: page.st.toggleAlwaysOnTop()
                        }
                        PlayerButton {
                            objectName: "fullscreenButton"
                            visible: page.desktop
                            icon: page.ready && page.st.fullscreen ? "fullscreen_exit" : "fullscreen"
                            playerState: page.st
                            onTriggered: page.st.toggleDesktopFullscreen()
                        }
                    }
                }
            }
        }
        // The transport: centred on the screen on the phone and desktop, in
        // the bottom line on TV.
        Row {
            id: strip
            x: (osd.width - width) / 2
            y: page.tv ? bottomBar.y + bottomBar.height - 8 - bottomLine.height / 2 - height / 2
                       : (osd.height - height) / 2
            spacing: page.tv ? 12 : 32
            PlayerButton {
                id: backButton
                objectName: "skipBackButton"
                focusTarget: "transportFirst"
                icon: "replay_10"
                playerState: page.st
                onTriggered: page.st.skipBackward()
            }
            PlayerButton {
                id: playButton
                objectName: "playPauseButton"
                focusTarget: "primaryPlay"
                icon: page.ready && page.st.displayPlaying ? "pause" : "play_arrow"
                size: 36
                playerState: page.st
                onTriggered: page.st.togglePlayPause()
            }
            PlayerButton {
                id: forwardButton
                objectName: "skipForwardButton"
                focusTarget: "transportLast"
                icon: "forward_30"
                playerState: page.st
                onTriggered: page.st.skipForward()
            }
        }
    }

    // Buffering after the start.
    PlacedLoadingOverlay {
        anchors.fill: parent
        visible: page.ready && page.st.bufferingVisible
        message: "Loading Stream..."
        showText: page.ready && page.st.loadingTextShown
        position: page.ready ? page.st.loadingPosition : "middle"
        speed: page.ready ? page.st.loadingSpeed : "fast"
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

    // The zoom toast, top centre.
    Rectangle {
        objectName: "zoomToast"
        visible: page.ready && page.st.zoomToast.length > 0
        anchors { top: parent.top; topMargin: 12; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 32, zoomText.implicitWidth + 32)
        height: zoomText.implicitHeight + 16
        radius: 8
        color: "#CC202020"
        Text {
            id: zoomText
            anchors.centerIn: parent
            text: page.ready ? page.st.zoomToast : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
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

    function timeText(ms) {
        const total = Math.max(0, Math.floor(ms / 1000))
        const h = Math.floor(total / 3600)
        const m = Math.floor(total / 60) % 60
        const s = total % 60
        const two = n => (n < 10 ? "0" : "") + n
        return (h > 0 ? h + ":" + two(m) : m) + ":" + two(s)
    }
}
