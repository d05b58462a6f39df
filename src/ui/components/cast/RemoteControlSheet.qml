import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The remote control sheet: the other controllable sessions of the server
// and, for the selected one, its navigation pad, Back, Home and Search, its
// now-playing card with transport, seek and volume, and Stop.
FocusScope {
    id: sheet
    objectName: "remoteControlSheet"
    property RemoteControlModel model: null
    readonly property var panel: model ? model.panel : ({})
    readonly property bool hasPanel: model && model.selectedIndex >= 0

    width: Math.min(560, (Window.width > 0 ? Window.width : 600) - 24)
    height: Math.min(flick.contentHeight + 32, (Window.height > 0 ? Window.height : 900) * 0.9)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(20)
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
    }
    Flickable {
        id: flick
        function activeFocusItemInside() {
            for (let item = sheet.Window.activeFocusItem; item; item = item.parent)
                if (item === column)
                    return true
            return false
        }
        x: 16; y: 16
        width: parent.width - 32
        height: parent.height - 32
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            width: flick.width
            spacing: 10
            Row {
                width: parent.width
                height: 40
                spacing: 12
                ChromeIcon { anchors.verticalCenter: parent.verticalCenter; icon: "settings_remote"; size: 24; color: Theme.colors.accent }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 80
                    textFormat: Text.PlainText
                    text: L10n.tr.remoteControlTitle
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                BusyIndicatorRing { anchors.verticalCenter: parent.verticalCenter; size: 18; visible: sheet.model && sheet.model.busy }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.1) }
            BusyIndicatorRing { anchors.horizontalCenter: parent.horizontalCenter; size: 32; visible: sheet.model && sheet.model.loading }
            Column {
                visible: sheet.model && !sheet.model.loading && sheet.model.failed
                width: parent.width
                spacing: 8
                Text { textFormat: Text.PlainText; text: L10n.tr.remoteFailedToLoadSessions; color: Theme.colors.onSurface; font.pixelSize: 15 }
                ChromeButton { text: L10n.tr.retry; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => sheet.model.reload() }
            }
            Column {
                objectName: "remoteEmpty"
                visible: sheet.model && !sheet.model.loading && !sheet.model.failed && sheet.model.sessions.length === 0
                width: parent.width
                spacing: 6
                ChromeIcon { anchors.horizontalCenter: parent.horizontalCenter; icon: "devices"; size: 40; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
                Text { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: L10n.tr.remoteNoSessions; color: Theme.colors.onSurface; font.pixelSize: 15 }
                Text { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: L10n.tr.remoteStartPlayback; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 13 }
            }
            Repeater {
                id: tiles
                model: sheet.model && !sheet.model.loading ? sheet.model.sessions : []
                // The first tile takes the focus when the list first shows.
                onItemAdded: (index, item) => { if (index === 0 && !sheet.hasPanel && !flick.activeFocusItemInside()) item.forceActiveFocus() }
                delegate: FocusScope {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "remoteSession_" + index
                    width: column.width
                    height: 64
                    focus: index === 0
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title + ", " + modelData.subtitle
                    Keys.onPressed: event => {
                        if (DpadKeys.isActivateKey(event)) {
                            sheet.model.select(tile.index)
                            event.accepted = true
                        } else if (event.key === Qt.Key_Down) {
                            const next = tile.index + 1 < tiles.count ? tiles.itemAt(tile.index + 1) : (panelArea.visible ? panelArea : null)
                            if (next) { next.forceActiveFocus(); event.accepted = true }
                        } else if (event.key === Qt.Key_Up && tile.index > 0) {
                            tiles.itemAt(tile.index - 1).forceActiveFocus()
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius(12)
                        color: tile.modelData.selected ? Theme.withOpacity(Theme.colors.accent, 0.14) : Theme.withOpacity(Theme.colors.onSurface, 0.05)
                        border.width: tile.modelData.selected ? 1.5 : 1
                        border.color: tile.modelData.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.12)
                    }
                    FocusRing { anchors.fill: parent; focused: tile.activeFocus; radius: Theme.radius(12); ringColor: Theme.colors.accent }
                    Rectangle {
                        id: avatar
                        x: 12; anchors.verticalCenter: parent.verticalCenter
                        width: 36; height: 36; radius: 18
                        color: Theme.withOpacity(Theme.colors.accent, 0.25)
                        Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: tile.modelData.avatar; color: Theme.colors.onSurface; font.pixelSize: 16; font.weight: Font.Bold }
                    }
                    Column {
                        x: avatar.x + avatar.width + 12
                        width: parent.width - x - 48
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            spacing: 6
                            width: parent.width
                            Text {
                                width: Math.min(implicitWidth, parent.width - 24)
                                textFormat: Text.PlainText
                                text: tile.modelData.title
                                color: Theme.colors.onSurface
                                font.pixelSize: 15
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            ChromeIcon { icon: tile.modelData.icon; size: 16; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
                        }
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: tile.modelData.subtitle
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    ChromeIcon {
                        anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                        visible: tile.modelData.selected || tile.modelData.playing
                        icon: tile.modelData.selected ? "check_circle" : tile.modelData.paused ? "pause_circle" : "play_circle"
                        size: 20
                        color: tile.modelData.paused && !tile.modelData.selected ? Theme.withOpacity(Theme.colors.onSurface, 0.5) : Theme.colors.accent
                    }
                    Rectangle {
                        visible: tile.modelData.progress >= 0
                        x: avatar.x + avatar.width + 12; anchors.bottom: parent.bottom; anchors.bottomMargin: 4
                        width: (parent.width - x - 12) * Math.max(0, tile.modelData.progress); height: 2
                        color: Theme.colors.accent
                    }
                    MouseArea { anchors.fill: parent; onClicked: sheet.model.select(tile.index) }
                }
            }
            // The selected session's panel.
            FocusScope {
                id: panelArea
                objectName: "remotePanel"
                // The search stays while its session is gone, saying so.
                visible: sheet.hasPanel || (sheet.model !== null && sheet.model.searchOpen)
                width: parent.width
                height: visible ? panelColumn.implicitHeight : 0
                onActiveFocusChanged: if (activeFocus) (searchSheet.visible ? searchSheet : padItem.visible ? padItem.firstButton : actionRowFirst).forceActiveFocus()
                // The keys' way between the pad, Back, Home and Search, and the transport.
                readonly property Item actionRowFirst: backButton.visible ? backButton : homeButton.visible ? homeButton : searchButton.visible ? searchButton : null
                readonly property Item actionRowUp: padItem.visible ? padItem.bottomButton : null
                readonly property Item transportDown: playingColumn.visible ? playPauseButton : null
                Column {
                    id: panelColumn
                    width: parent.width
                    spacing: 10
                    RemoteSearchSheet {
                        id: searchSheet
                        visible: sheet.model && sheet.model.searchOpen
                        width: parent.width
                        model: sheet.model
                        focus: visible
                        // Search opened from its button: the typing goes to its field.
                        onVisibleChanged: if (visible) forceActiveFocus()
                    }
                    RemoteNavigationPad {
                        id: padItem
                        visible: sheet.panel.padShown === true && !(sheet.model && sheet.model.searchOpen)
                        anchors.horizontalCenter: parent.horizontalCenter
                        supported: sheet.panel.pad || ({})
                        focus: visible
                        above: sheet.hasPanel ? tiles.itemAt(sheet.model.selectedIndex) : null
                        below: panelArea.actionRowFirst
                        onCommand: name => sheet.model.navigate(name)
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 12
                        ChromeButton {
                            id: backButton; objectName: "remote-Back"; visible: sheet.panel.back === true; icon: "arrow_back"; text: L10n.tr.back
                            Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => sheet.model.navigate("Back")
                            KeyNavigation.right: homeButton; KeyNavigation.up: panelArea.actionRowUp; KeyNavigation.down: panelArea.transportDown
                        }
                        ChromeButton {
                            id: homeButton; objectName: "remote-GoHome"; visible: sheet.panel.home === true; icon: "home"; text: L10n.tr.home
                            Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => sheet.model.navigate("GoHome")
                            KeyNavigation.left: backButton; KeyNavigation.right: searchButton
                            KeyNavigation.up: panelArea.actionRowUp; KeyNavigation.down: panelArea.transportDown
                        }
                        ChromeButton {
                            id: searchButton; objectName: "remote-Search"; visible: sheet.panel.search === true; icon: "search"; text: L10n.tr.search
                            Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => sheet.model.openSearch()
                            KeyNavigation.left: homeButton; KeyNavigation.up: panelArea.actionRowUp; KeyNavigation.down: panelArea.transportDown
                        }
                    }
                    Text {
                        visible: sheet.hasPanel && sheet.panel.playing !== true
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: L10n.tr.remoteNothingPlaying
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                        font.pixelSize: 14
                    }
                    Column {
                        id: playingColumn
                        visible: sheet.panel.playing === true
                        width: parent.width
                        spacing: 8
                        Text { width: parent.width; textFormat: Text.PlainText; text: sheet.panel.name || ""; color: Theme.colors.onSurface; font.pixelSize: 16; font.weight: Font.Bold; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight }
                        Text { width: parent.width; textFormat: Text.PlainText; text: sheet.panel.secondLine || ""; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 13; elide: Text.ElideRight }
                        AdaptiveSlider {
                            objectName: "remoteSeek"
                            visible: sheet.panel.seekable === true
                            width: parent.width
                            rawValue: sheet.panel.fraction || 0
                            Accessible.name: L10n.tr.remoteControlTitle
                            onChangeEnd: value => sheet.model.seekToFraction(value)
                        }
                        Row {
                            visible: sheet.panel.seekable === true
                            width: parent.width
                            Text { width: parent.width / 2; textFormat: Text.PlainText; text: sheet.panel.positionText || ""; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 12 }
                            Text { width: parent.width / 2; horizontalAlignment: Text.AlignRight; textFormat: Text.PlainText; text: sheet.panel.runtimeText || ""; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 12 }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 18
                            CastIconButton {
                                id: previousButton; icon: "skip_previous"; tooltip: "PreviousTrack"; onActivated: sheet.model.transport("PreviousTrack")
                                KeyNavigation.right: rewindButton; KeyNavigation.up: panelArea.actionRowFirst; KeyNavigation.down: stopButton
                            }
                            CastIconButton {
                                id: rewindButton; icon: "replay_10"; tooltip: "Rewind"; onActivated: sheet.model.transport("Rewind")
                                KeyNavigation.left: previousButton; KeyNavigation.right: playPauseButton
                                KeyNavigation.up: panelArea.actionRowFirst; KeyNavigation.down: stopButton
                            }
                            CastIconButton {
                                id: playPauseButton; objectName: "remote-PlayPause"; icon: sheet.panel.paused ? "play_arrow" : "pause"; iconSize: 32
                                tooltip: sheet.panel.paused ? L10n.tr.play : L10n.tr.pause; onActivated: sheet.model.transport("PlayPause")
                                KeyNavigation.left: rewindButton; KeyNavigation.right: forwardButton
                                KeyNavigation.up: panelArea.actionRowFirst; KeyNavigation.down: stopButton
                            }
                            CastIconButton {
                                id: forwardButton; icon: "forward_10"; tooltip: "FastForward"; onActivated: sheet.model.transport("FastForward")
                                KeyNavigation.left: playPauseButton; KeyNavigation.right: nextButton
                                KeyNavigation.up: panelArea.actionRowFirst; KeyNavigation.down: stopButton
                            }
                            CastIconButton {
                                id: nextButton; icon: "skip_next"; tooltip: "NextTrack"; onActivated: sheet.model.transport("NextTrack")
                                KeyNavigation.left: forwardButton; KeyNavigation.up: panelArea.actionRowFirst; KeyNavigation.down: stopButton
                            }
                        }
                        Row {
                            width: parent.width
                            spacing: 8
                            visible: sheet.panel.slider === true
                            CastIconButton {
                                icon: sheet.panel.muted || sheet.panel.level === 0 ? "volume_off" : sheet.panel.level >= 50 ? "volume_up" : "volume_down"
                                tooltip: sheet.panel.muted ? L10n.tr.unmute : L10n.tr.mute
                                enabled: (sheet.panel.muteCommand || "").length > 0
                                onActivated: sheet.model.volumeCommand(sheet.panel.muteCommand)
                            }
                            AdaptiveSlider {
                                objectName: "remoteVolume"
                                width: parent.width - 120
                                from: 0; to: 100
                                rawValue: sheet.panel.level || 0
                                Accessible.name: L10n.tr.volume
                                onMoved: sheet.model.volumeDragged(value)
                                onChangeEnd: value => sheet.model.volumeReleased(value)
                            }
                            Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: sheet.panel.levelText || ""; color: Theme.colors.onSurface; font.pixelSize: 13 }
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 16
                            visible: sheet.panel.slider !== true
                            CastIconButton { visible: (sheet.panel.muteCommand || "").length > 0; icon: sheet.panel.muted ? "volume_off" : "volume_up"; tooltip: sheet.panel.muted ? L10n.tr.unmute : L10n.tr.mute; onActivated: sheet.model.volumeCommand(sheet.panel.muteCommand) }
                            CastIconButton { visible: sheet.panel.volumeDown === true; icon: "volume_down"; tooltip: L10n.tr.sessionVolumeDown; onActivated: sheet.model.volumeCommand("VolumeDown") }
                            CastIconButton { visible: sheet.panel.volumeUp === true; icon: "volume_up"; tooltip: L10n.tr.sessionVolumeUp; onActivated: sheet.model.volumeCommand("VolumeUp") }
                        }
                        ChromeButton {
                            id: stopButton
                            anchors.horizontalCenter: parent.horizontalCenter
                            KeyNavigation.up: playPauseButton
                            icon: "stop"; text: L10n.tr.stillWatchingStop; destructive: true
                            Accessible.role: Accessible.Button; Accessible.name: text
                            pressAction: () => sheet.model.transport("Stop")
                        }
                    }
                }
            }
        }
    }
}
