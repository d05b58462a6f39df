import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One session's sheet at the bottom edge: what plays, the transport and
// volume controls, the transcoding grid, a message and "Disconnect".
FocusRestoringDialog {
    id: sheet
    objectName: "adminSessionSheet"

    property AdminDashboardModel dashboard: null
    property AdminSessionSheetModel session: null
    signal failed(string text)

    readonly property color ink: FocusTheme.onSurface
    readonly property color muted: Qt.rgba(ink.r, ink.g, ink.b, 0.65)
    readonly property color errorColor: Theme.colors.error || "#FFD32F2F"

    function openFor(index) {
        session = dashboard ? dashboard.openSession(index) : null
        if (session)
            open()
    }
    onOpened: (playButton.visible ? playButton : messageButton).forceActiveFocus()
    onClosed: {
        session = null
        if (dashboard)
            dashboard.closeSession()
    }

    anchors.centerIn: undefined
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, parent.height - implicitHeight) : 0

    Connections {
        target: sheet.session
        function onCommandFailed(text) { sheet.failed(text) }
    }

    // The most of the window's height the sheet takes: 0.7 when it opens,
    // dragged by its handle between 0.4 and 0.95 (a shorter session takes
    // only its own height); dragged well below, it closes.
    readonly property real windowHeight: sheet.parent ? sheet.parent.height : 800
    property real extent: 0.7
    onAboutToShow: extent = 0.7

    Rectangle {
        id: panel
        objectName: "adminSessionSheetPanel"
        width: Math.min(640, sheet.parent ? sheet.parent.width : 640)
        height: Math.min(body.implicitHeight + 48, sheet.windowHeight * sheet.extent)
        radius: 24
        color: FocusTheme.surface
        clip: true
        Item {
            id: handleArea
            objectName: "adminSessionSheetHandle"
            width: parent.width
            height: 24
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: 10; width: 40; height: 4; radius: 2; color: sheet.muted }
            DragHandler {
                id: drag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startExtent: 0.7
                onActiveChanged: {
                    if (active) {
                        startExtent = sheet.extent
                    } else if (startExtent - translation.y / sheet.windowHeight < 0.3) {
                        sheet.close()
                    }
                }
                onTranslationChanged: if (active) sheet.extent = Math.max(0.4, Math.min(0.95, startExtent - translation.y / sheet.windowHeight))
            }
        }
        Flickable {
            id: scroller
            y: 24
            width: parent.width
            height: parent.height - 24
            contentHeight: body.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            function reveal(item) {
                const p = item.mapToItem(body, 0, 0)
                if (p.y < contentY)
                    contentY = Math.max(0, p.y - 8)
                else if (p.y + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, p.y + item.height - height + 8)
            }
            Connections {
                target: sheet.contentItem && sheet.contentItem.Window.window
                function onActiveFocusItemChanged() {
                    const item = sheet.contentItem.Window.activeFocusItem
                    for (let it = item; it; it = it.parent)
                        if (it === body) { scroller.reveal(item); return }
                }
            }
        Column {
            id: body
            visible: sheet.session !== null && sheet.session.present
            x: 16
            width: parent.width - 32
            spacing: 8

            Row {
                anchors.left: parent.left
                spacing: 12
                Rectangle {
                    width: 44; height: 44; radius: 22
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.3)
                    Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: sheet.session ? sheet.session.initial : ""; color: sheet.ink; font.pixelSize: 18 }
                }
                Column {
                    width: body.width - 100
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; textFormat: Text.PlainText; text: sheet.session ? sheet.session.userName : ""; color: sheet.ink; font.pixelSize: 18; font.weight: Font.Bold }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; textFormat: Text.PlainText; text: sheet.session ? sheet.session.subtitle : ""; color: sheet.muted; font.pixelSize: 13 }
                }
                BusyIndicator { width: 20; height: 20; running: sheet.session !== null && sheet.session.busy; visible: running }
            }

            Column {
                visible: sheet.session !== null && sheet.session.playing
                width: parent.width
                spacing: 8
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.nowPlaying; topPadding: 8 }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; textFormat: Text.PlainText; text: sheet.session ? sheet.session.title : ""; color: sheet.ink; font.pixelSize: 15; font.weight: Font.Bold }
                Text { visible: text !== ""; width: parent.width; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText; text: sheet.session ? sheet.session.seriesName : ""; color: sheet.muted; font.pixelSize: 13 }
                Row {
                    anchors.left: parent.left
                    visible: sheet.session !== null && sheet.session.hasTimeline
                    spacing: 8
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: sheet.session ? sheet.session.positionText : ""; color: sheet.muted; font.pixelSize: 12 }
                    Slider {
                        id: seek
                        objectName: "adminSessionSeek"
                        width: body.width - 140
                        value: sheet.session ? sheet.session.fraction : 0
                        Accessible.name: L10n.tr.playback
                        onPressedChanged: if (!pressed && sheet.session) sheet.session.seekTo(value)
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: sheet.session ? sheet.session.runTimeText : ""; color: sheet.muted; font.pixelSize: 12 }
                }
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.playback; topPadding: 8 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    AdminPanelButton { objectName: "adminSessionPrev"; icon: "skip_previous"; text: L10n.tr.sessionPrev; KeyNavigation.right: rewindButton; onPressed: sheet.session.playState("PreviousTrack") }
                    AdminPanelButton { id: rewindButton; icon: "replay_10"; text: L10n.tr.sessionRewind; KeyNavigation.right: playButton; onPressed: sheet.session.playState("Rewind") }
                    AdminPanelButton {
                        id: playButton
                        objectName: "adminSessionPlayPause"
                        filled: true
                        icon: sheet.session && sheet.session.paused ? "play_arrow" : "pause"
                        text: sheet.session && sheet.session.paused ? L10n.tr.play : L10n.tr.pause
                        KeyNavigation.right: forwardButton
                        KeyNavigation.down: stopButton
                        onPressed: sheet.session.playState("PlayPause")
                    }
                    AdminPanelButton { id: forwardButton; icon: "forward_10"; text: L10n.tr.sessionForward; KeyNavigation.right: nextButton; onPressed: sheet.session.playState("FastForward") }
                    AdminPanelButton { id: nextButton; objectName: "adminSessionNext"; icon: "skip_next"; text: L10n.tr.sessionNext; onPressed: sheet.session.playState("NextTrack") }
                }
                AdminPanelButton { id: stopButton; objectName: "adminSessionStop"; anchors.horizontalCenter: parent.horizontalCenter; icon: "stop"; text: L10n.tr.stillWatchingStop; tint: sheet.errorColor; KeyNavigation.down: muteButton; onPressed: sheet.session.playState("Stop") }
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.volume; topPadding: 8 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    AdminPanelButton {
                        id: muteButton
                        icon: sheet.session && sheet.session.muted ? "volume_off" : "volume_up"
                        text: sheet.session && sheet.session.muted ? L10n.tr.unmute : L10n.tr.mute
                        KeyNavigation.down: messageButton
                        onPressed: sheet.session.toggleMute()
                    }
                    AdminPanelButton { icon: "volume_down"; text: L10n.tr.sessionVolumeDown; onPressed: sheet.session.general("VolumeDown") }
                    AdminPanelButton { icon: "volume_up"; text: L10n.tr.sessionVolumeUp; onPressed: sheet.session.general("VolumeUp") }
                    AdminPanelButton { objectName: "adminSessionSetVolume"; icon: "tune"; text: L10n.tr.set; accessibleName: L10n.tr.adminSetVolume; onPressed: volumeDialog.open() }
                }
            }

            Column {
                visible: sheet.session !== null && sheet.session.transcoding.length > 0
                width: parent.width
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.transcoding; topPadding: 8 }
                Grid {
                    anchors.left: parent.left
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 4
                    Repeater {
                        model: sheet.session ? sheet.session.transcoding : []
                        Text { required property var modelData; textFormat: Text.PlainText; text: modelData.label + ": " + modelData.value; color: sheet.ink; font.pixelSize: 13 }
                    }
                }
            }

            AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.actions; topPadding: 8 }
            Row {
                anchors.left: parent.left
                spacing: 8
                AdminPanelButton { id: messageButton; objectName: "adminSessionMessage"; icon: "message"; text: L10n.tr.adminSendMessage; KeyNavigation.right: disconnectButton; onPressed: messageDialog.open() }
                AdminPanelButton { id: disconnectButton; objectName: "adminSessionDisconnect"; icon: "link_off"; text: L10n.tr.adminDisconnect; tint: sheet.errorColor; onPressed: sheet.session.general("GoHome") }
            }
        }
        }
    }

    // The volume: a slider from the session's level (50 when unknown); Set sends it.
    FocusRestoringDialog {
        id: volumeDialog
        objectName: "adminSessionVolumeDialog"
        onOpened: {
            volumeSlider.value = sheet.session ? sheet.session.volumeLevel : 50
            volumeSlider.forceActiveFocus()
        }
        Rectangle {
            width: 380
            height: volumeColumn.implicitHeight + 48
            radius: 16
            color: FocusTheme.surface
            Column {
                id: volumeColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText; text: L10n.tr.adminSetVolume; color: sheet.ink; font.pixelSize: 20 }
                Row {
                    anchors.left: parent.left
                    spacing: 12
                    Slider {
                        id: volumeSlider
                        objectName: "adminSessionVolumeSlider"
                        width: volumeColumn.width - 64
                        from: 0; to: 100; stepSize: 1
                        Accessible.name: L10n.tr.adminSetVolume
                        KeyNavigation.down: volumeSet
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: Math.round(volumeSlider.value) + "%"; color: sheet.ink; font.pixelSize: 15 }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton { id: volumeCancel; text: L10n.tr.cancel; KeyNavigation.right: volumeSet; KeyNavigation.up: volumeSlider; onPressed: volumeDialog.close() }
                    AdminPanelButton {
                        id: volumeSet
                        objectName: "adminSessionVolumeSet"
                        text: L10n.tr.set
                        filled: true
                        KeyNavigation.left: volumeCancel
                        KeyNavigation.up: volumeSlider
                        onPressed: {
                            const level = Math.round(volumeSlider.value)
                            volumeDialog.close()
                            if (sheet.session)
                                sheet.session.setVolume(level)
                        }
                    }
                }
            }
        }
    }

    FocusRestoringDialog {
        id: messageDialog
        objectName: "adminSessionMessageDialog"
        onOpened: { messageField.text = ""; messageField.forceActiveFocus() }
        function send() {
            const text = messageField.text
            messageDialog.close()
            if (sheet.session)
                sheet.session.sendMessage(text)
        }
        Rectangle {
            width: 420
            height: messageColumn.implicitHeight + 48
            radius: 16
            color: FocusTheme.surface
            Column {
                id: messageColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText; text: L10n.tr.adminSendMessage; color: sheet.ink; font.pixelSize: 20 }
                AdminMetadataTextArea {
                    id: messageField
                    objectName: "adminSessionMessageField"
                    width: parent.width
                    label: L10n.tr.adminMessageTextHint
                    lines: 3
                    returnAccepts: true
                    onAccepted: messageDialog.send()
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton { text: L10n.tr.cancel; onPressed: messageDialog.close() }
                    AdminPanelButton {
                        text: L10n.tr.send
                        filled: true
                        onPressed: messageDialog.send()
                    }
                }
            }
        }
    }
}
