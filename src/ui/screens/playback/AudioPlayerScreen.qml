import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/audio": the now-playing screen of music. Wide (TV and desktop):
// the now-playing block beside the "Up Next" and "Lyrics" tabs, the progress
// bar and the transport row, driven by keys through one focus node whose
// areas the state keeps. Phone: a top bar with cast and overflow, the
// now-playing block or the queue or lyrics panel, and a view switcher.
FocusScope {
    id: page
    objectName: "audioPlayerScreen"
    property RoutePage route
    readonly property AudioPlayerState st: screenModel.state
    readonly property bool ready: st !== null
    readonly property bool keyboard: InputModeTracker.keyboardMode
    focus: true

    AudioPlayerScreenModel {
        id: screenModel
        route: page.route
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    AmbientBackground {
        anchors.fill: parent
        visible: page.ready && page.st.backgroundImage.length > 0
        image: page.ready ? page.st.backgroundImage : ""
    }

    // The back order reaches the page before its keys: the panel's Back
    // returns to the tabs, an open queue panel closes.
    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: page.ready && !page.st.audiobookView
                 && (page.st.showQueue || page.st.tv || page.st.keys.focusArea === AudioPlayerKeys.PanelBody)
        onBackRequested: event => { event.accepted = page.st.backPressed() }
    }

    // ---- shared pieces -----------------------------------------------------

    // An icon button; `keyFocused` draws the wide layout's focus frame.
    component IconButton: Item {
        id: button
        property string icon
        property string label
        property real size: 24
        property color tint: Theme.colors.onSurface
        property bool filled: false
        property bool keyFocused: false
        signal clicked()
        // The wide layout takes keys through its one focus node; elsewhere each button takes focus.
        readonly property bool framed: keyFocused || activeFocus
        implicitWidth: size + (filled ? 28 : 20)
        implicitHeight: implicitWidth
        activeFocusOnTab: page.ready && !page.st.wide
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event)) {
                button.clicked()
                event.accepted = true
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.clicked()
        Rectangle {
            anchors.fill: parent
            radius: button.filled ? width / 2 : 16
            color: button.filled ? Theme.colors.accent
                                 : (button.framed && page.keyboard ? Theme.withOpacity(Theme.colors.onSurface, 0.24)
                                                                       : (hover.hovered ? Theme.withOpacity(Theme.colors.onSurface, 0.1) : "transparent"))
            border.width: button.framed && page.keyboard ? 2.4 : 0
            border.color: button.filled ? "white" : Theme.colors.accent
            Behavior on border.width { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
        SfSymbol {
            anchors.centerIn: parent
            icon: button.icon
            size: button.size
            color: button.filled ? Theme.colors.onAccent : button.tint
        }
        HoverHandler { id: hover }
        TapHandler { onTapped: button.clicked() }
    }

    component Artwork: Rectangle {
        id: art
        property string source
        property real side: 200
        property real iconSize: 64
        width: side
        height: side
        radius: 12
        color: Theme.colors.surfaceVariant
        clip: true
        SfSymbol {
            anchors.centerIn: parent
            icon: "music_note"
            size: art.iconSize
            color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
            visible: image.status !== Image.Ready
        }
        ArtworkImage {
            id: image
            anchors.fill: parent
            source: art.source
            authorization: true
            cornerRadius: art.radius
            visible: art.source.length > 0
        }
    }

    component NowPlaying: Item {
        id: block
        readonly property real side: Math.min(Math.max(160, Math.min(560, width - 64)),
                                              Math.max(160, Math.min(560, 0.62 * height)))
        Flickable {
            anchors.fill: parent
            contentHeight: Math.max(height, column.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: column
                width: parent.width
                y: Math.max(0, (block.height - implicitHeight) / 2)
                spacing: 8
                Artwork {
                    objectName: "nowPlayingArtwork"
                    anchors.horizontalCenter: parent.horizontalCenter
                    side: block.side
                    source: page.ready ? page.st.artwork : ""
                }
                Item { width: 1; height: 12 }
                Text {
                    objectName: "nowPlayingTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.ready ? page.st.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    objectName: "nowPlayingArtist"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.ready ? page.st.artistLine : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 14
                }
                Text {
                    objectName: "nowPlayingAlbum"
                    width: parent.width
                    visible: text.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    text: page.ready ? page.st.album : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                    font.pixelSize: 13
                }
                FailureNote { width: parent.width }
            }
        }
    }

    // Why the track does not play (its start failed, no sound device, its
    // stream lost), in place of a position that stands still; a lost stream
    // has a Retry.
    component FailureNote: Column {
        id: note
        readonly property AudioFailureState failure: screenModel.failure
        visible: failure !== null && failure.shown
        spacing: 10
        topPadding: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: failureText.text
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            SfSymbol {
                anchors.verticalCenter: parent.verticalCenter
                icon: "error_outline"
                size: 22
                color: Theme.colors.error || "#d32f2f"
            }
            Text {
                id: failureText
                objectName: "nowPlayingFailure"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, note.width - 48)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: note.failure ? note.failure.text : ""
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 15
            }
        }
        IconButton {
            objectName: "nowPlayingRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: note.failure !== null && note.failure.retryable
            activeFocusOnTab: visible
            icon: "refresh"
            label: L10n.tr.retry
            onClicked: note.failure.retry()
        }
    }

    component QualityBadge: Rectangle {
        visible: page.ready && page.st.qualityText.length > 0
        implicitWidth: badgeText.implicitWidth + 20
        implicitHeight: 26
        radius: 13
        color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Text {
            id: badgeText
            objectName: "audioQualityBadge"
            anchors.centerIn: parent
            text: page.ready ? page.st.qualityText : ""
            textFormat: Text.PlainText
            color: Theme.withOpacity(Theme.colors.onSurface, 0.85)
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }

    component FavoriteButton: IconButton {
        objectName: "favoriteButton"
        icon: page.ready && page.st.favorite ? "favorite" : "favorite_border"
        label: L10n.tr.favorite
        size: 28
        tint: page.ready && page.st.favorite ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.7)
        onClicked: page.st.toggleFavorite()
    }

    component ProgressBar: Column {
        id: progress
        property bool keyFocused: false
        // The lit, haloed handle is the bar's focus frame.
        readonly property bool focusShown: keyFocused && page.keyboard
        spacing: 2
        Slider {
            id: slider
            objectName: "audioProgress"
            width: parent.width
            from: 0
            to: page.ready ? page.st.sliderMax : 1
            value: page.ready ? page.st.sliderValue : 0
            focusPolicy: Qt.NoFocus
            // Tall enough for the handle's halo: the times below stay clear of it.
            implicitHeight: 28 + topPadding + bottomPadding
            Accessible.name: L10n.tr.audioPlayerSeek
            onMoved: page.st.seek(value)
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                // A faint line of the text colour under the track, so that a
                // see-through track still shows on a dark page.
                color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
                Rectangle {
                    objectName: "audioProgressTrack"
                    anchors.fill: parent
                    radius: 2
                    color: Theme.colors.rangeTrack
                }
                // The played part, from the reading side's start to the handle.
                Rectangle {
                    objectName: "audioProgressPlayed"
                    anchors.left: parent.left
                    width: slider.position * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.colors.rangeProgress
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 14
                implicitHeight: 14
                width: 14
                height: 14
                radius: 7
                color: progress.keyFocused && page.keyboard ? "white" : Theme.colors.rangeThumb
                Rectangle {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    radius: 14
                    color: Theme.withOpacity(Theme.colors.rangeThumb, 0.2)
                    visible: slider.pressed || (progress.keyFocused && page.keyboard)
                }
            }
        }
        Item {
            width: parent.width
            height: positionText.implicitHeight
            Text {
                id: positionText
                objectName: "audioPosition"
                anchors.left: parent.left
                anchors.leftMargin: 8
                text: page.ready ? page.st.positionText : ""
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                font.pixelSize: 12
            }
            Text {
                objectName: "audioTrailing"
                anchors.right: parent.right
                anchors.rightMargin: 8
                text: page.ready ? page.st.trailingText : ""
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                font.pixelSize: 12
            }
        }
    }

    component Transport: Row {
        id: transport
        property bool keyFocus: false
        // Play/pause takes the focus first (the phone, where each button takes it).
        property bool playTakesFocus: false
        readonly property real slot: width / 5
        IconButton {
            objectName: "transportShuffle"
            width: transport.slot
            icon: "shuffle"
            label: L10n.tr.shuffle
            tint: page.ready && page.st.shuffled ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.7)
            keyFocused: transport.keyFocus && page.ready && page.st.keys.transportIndex === 0
            onClicked: page.st.toggleShuffle()
        }
        IconButton {
            objectName: "transportPrevious"
            width: transport.slot
            icon: "skip_previous"
            label: L10n.tr.playerTooltipPrevious
            size: 36
            keyFocused: transport.keyFocus && page.ready && page.st.keys.transportIndex === 1
            onClicked: page.st.previous()
        }
        Item {
            width: transport.slot
            height: play.height
            IconButton {
                id: play
                objectName: "transportPlayPause"
                anchors.centerIn: parent
                focus: transport.playTakesFocus
                icon: page.ready && page.st.playing ? "pause" : "play_arrow"
                label: page.ready && page.st.playing ? L10n.tr.pause : L10n.tr.play
                size: 36
                filled: true
                keyFocused: transport.keyFocus && page.ready && page.st.keys.transportIndex === 2
                onClicked: page.st.togglePlay()
            }
        }
        IconButton {
            objectName: "transportNext"
            width: transport.slot
            icon: "skip_next"
            label: L10n.tr.next
            size: 36
            keyFocused: transport.keyFocus && page.ready && page.st.keys.transportIndex === 3
            onClicked: page.st.next()
        }
        IconButton {
            objectName: "transportRepeat"
            width: transport.slot
            icon: page.ready && page.st.repeat === AudioPlayerState.One ? "repeat_one" : "repeat"
            label: L10n.tr.syncPlayRepeat
            tint: page.ready && page.st.repeat !== AudioPlayerState.Off ? Theme.colors.accent
                                                                        : Theme.withOpacity(Theme.colors.onSurface, 0.7)
            keyFocused: transport.keyFocus && page.ready && page.st.keys.transportIndex === 4
            onClicked: page.st.toggleRepeat()
        }
    }

    component QueueList: Item {
        id: queueBox
        property bool reorderable: false
        property alias list: queueView
        Text {
            objectName: "queueIsEmpty"
            anchors.centerIn: parent
            visible: page.ready && page.st.queue.empty
            text: L10n.tr.queueIsEmpty
            textFormat: Text.PlainText
            color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
            font.pixelSize: 15
        }
        ListView {
            id: queueView
            objectName: "audioQueue"
            anchors.fill: parent
            clip: true
            model: page.ready ? page.st.queue.rows : null
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.upNext
            NumberAnimation {
                id: queueScroll
                target: queueView
                property: "contentY"
                duration: 140
                easing.type: Easing.OutCubic
            }
            function scrollToRow(row, animated) {
                const target = Math.max(originY, Math.min(originY + Math.max(0, contentHeight - height), originY + row * 72))
                queueScroll.stop()
                if (animated) {
                    queueScroll.to = target
                    queueScroll.start()
                } else {
                    contentY = target
                }
            }
            delegate: Item {
                id: row
                objectName: "queue-" + model.queueIndex
                required property var model
                required property int index
                readonly property bool keyFocused: page.ready && page.st.wide && page.st.keys.focusArea === AudioPlayerKeys.PanelBody
                                                  && page.st.keys.queueFocusRow === index && page.keyboard
                // Tinted under the pointer or the keys; only the keys' row is framed.
                readonly property bool shaded: (page.ready && page.st.queue.hoveredRow === index) || keyFocused
                readonly property bool focusShown: keyFocused
                // While a long-pressed row is dragged: how far it follows the pointer.
                property real dragOffset: 0
                width: ListView.view.width
                height: 72
                z: dragOffset !== 0 ? 2 : 0
                transform: Translate { y: row.dragOffset }
                Accessible.role: Accessible.ListItem
                Accessible.name: model.title + (model.subtitle.length > 0 ? ", " + model.subtitle : "")
                // A picked-up row hides the one it passes over.
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    radius: 10
                    visible: row.dragOffset !== 0
                    color: Theme.colors.surface
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    radius: 10
                    color: row.shaded ? Theme.withOpacity(Theme.colors.accent, 0.22) : "transparent"
                    border.width: row.keyFocused ? 2 : 0
                    border.color: Theme.colors.accent
                    Behavior on color { ColorAnimation { duration: 120 } }
                }
                Artwork {
                    id: thumb
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    side: 48
                    radius: 4
                    iconSize: 24
                    source: row.model.artwork
                }
                Column {
                    anchors.left: thumb.right
                    anchors.leftMargin: 12
                    anchors.right: eq.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "queueRowTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                        text: row.model.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: row.model.current ? Theme.colors.accent : Theme.colors.onSurface
                        font.bold: row.model.current
                        font.pixelSize: 15
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: row.model.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                        font.pixelSize: 12
                    }
                }
                SfSymbol {
                    id: eq
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "equalizer"
                    size: 20
                    color: Theme.colors.accent
                    visible: row.model.current
                }
                // A click plays the row. On the phone a long press picks the
                // row up; dropping it moves it to where it was let go.
                MouseArea {
                    id: rowMouse
                    objectName: "queueRowMouse"
                    anchors.fill: parent
                    hoverEnabled: true
                    property bool held: false
                    // The pointer's scene height at the press: the row moves
                    // under the pointer, so its own coordinates move too.
                    property real pressSceneY: 0
                    preventStealing: held
                    onContainsMouseChanged: {
                        if (containsMouse)
                            page.st.queue.hoveredRow = row.index
                        else if (page.st.queue.hoveredRow === row.index)
                            page.st.queue.hoveredRow = -1
                    }
                    onPressed: mouse => {
                        held = false
                        pressSceneY = mapToItem(null, mouse.x, mouse.y).y
                    }
                    onPressAndHold: {
                        if (!queueBox.reorderable)
                            return
                        held = true
                        queueView.interactive = false
                    }
                    onPositionChanged: mouse => { if (held) row.dragOffset = mapToItem(null, mouse.x, mouse.y).y - pressSceneY }
                    onReleased: {
                        if (!held)
                            return
                        const steps = Math.round(row.dragOffset / row.height)
                        const to = steps > 0 ? row.index + steps + 1 : row.index + steps
                        row.dragOffset = 0
                        queueView.interactive = true
                        if (steps !== 0)
                            page.st.queue.moveRow(row.index, Math.max(0, Math.min(queueView.count, to)))
                    }
                    onCanceled: {
                        held = false
                        row.dragOffset = 0
                        queueView.interactive = true
                    }
                    onClicked: if (!held) page.st.queue.playRow(row.index)
                }
            }
        }
    }

    component LyricsPanel: LyricsView {
        model: page.ready ? page.st.lyrics.lines : null
        count: page.ready && page.st.lyrics.available ? page.st.lyrics.lines.rowCount() : 0
        synced: page.ready && page.st.lyrics.synced
        activeIndex: page.ready ? page.st.lyrics.active : -1
        onSeekRequested: line => page.st.lyrics.seekTo(line)
    }

    // ---- wide layout -------------------------------------------------------

    Item {
        id: wide
        objectName: "audioWideLayout"
        anchors.fill: parent
        visible: page.ready && page.st.wide && !page.st.audiobookView
        focus: visible
        // It holds the keys; the focus is drawn on the controls it steers.
        readonly property bool drawsFocusOnControls: true
        Keys.onPressed: event => { event.accepted = page.st.keys.handleKeyEvent(event) }

        Connections {
            target: page.ready ? page.st.keys : null
            enabled: wide.visible
            function onQueueScrollRequested(row, animated) { wideQueue.list.scrollToRow(row, animated) }
            function onLyricCursorScrollRequested(line) { lyricCursorList.scrollToLine(line) }
        }

        Item {
            id: topRow
            x: 24
            y: 16
            width: parent.width - 48
            height: 56
            IconButton {
                // At the reading side's start: anchored, it mirrors.
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: page.ready && !page.st.tv
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                label: L10n.tr.back
                onClicked: screenModel.close()
            }
            QualityBadge { anchors.centerIn: parent }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                IconButton {
                    objectName: "muteButton"
                    visible: page.ready && !page.st.tv
                    icon: page.ready && page.st.volume <= 0 ? "volume_off" : (page.st.volume < 50 ? "volume_down" : "volume_up")
                    label: page.ready && page.st.volume > 0 ? L10n.tr.mute : L10n.tr.unmute
                    onClicked: page.st.toggleMute()
                }
                Slider {
                    objectName: "volumeSlider"
                    visible: page.ready && !page.st.tv
                    width: 120
                    anchors.verticalCenter: parent.verticalCenter
                    from: 0
                    to: 1
                    value: page.ready ? page.st.volume / 100 : 1
                    focusPolicy: Qt.NoFocus
                    Accessible.name: L10n.tr.volume
                    onMoved: page.st.setVolume(value * 100)
                }
                FavoriteButton {
                    visible: page.ready && page.st.hasItem
                    keyFocused: page.ready && page.st.keys.focusArea === AudioPlayerKeys.Favorite
                }
            }
        }

        Row {
            id: middle
            anchors.top: topRow.bottom
            anchors.topMargin: 8
            anchors.bottom: wideProgress.top
            anchors.bottomMargin: 8
            x: 24
            width: parent.width - 48
            spacing: 24
            NowPlaying {
                width: (middle.width - 24) / 2
                height: middle.height
            }
            Column {
                width: (middle.width - 24) / 2
                height: middle.height
                spacing: 8
                Rectangle {
                    id: tabs
                    objectName: "audioViewTabs"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: tabRow.implicitWidth + 8
                    height: 44
                    radius: 22
                    // A track behind two pills to choose from; a lone pill
                    // stands alone, with no ring around it that would read as
                    // a second focus mark.
                    color: page.ready && page.st.lyrics.available ? Theme.withOpacity(Theme.colors.onSurface, 0.08) : "transparent"
                    readonly property bool keyFocused: page.ready && page.st.keys.focusArea === AudioPlayerKeys.ViewTabs && page.keyboard
                    border.width: keyFocused ? 2.4 : 0
                    border.color: Theme.colors.accent
                    Row {
                        id: tabRow
                        anchors.centerIn: parent
                        spacing: 4
                        Repeater {
                            model: page.ready && page.st.lyrics.available ? [L10n.tr.upNext, L10n.tr.lyrics] : [L10n.tr.upNext]
                            delegate: Rectangle {
                                required property int index
                                required property string modelData
                                readonly property bool selected: index === (page.ready && page.st.keys.lyricsTabShown ? 1 : 0)
                                objectName: "audioTab" + index
                                width: tabLabel.implicitWidth + 32
                                height: 36
                                radius: 18
                                color: selected ? Theme.colors.accent : "transparent"
                                Accessible.role: Accessible.PageTab
                                Accessible.name: modelData
                                Text {
                                    id: tabLabel
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    font.pixelSize: 14
                                    color: parent.selected ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.75)
                                }
                                TapHandler { onTapped: page.st.keys.selectTab(parent.index) }
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: parent.height - tabs.height - 8
                    QueueList {
                        id: wideQueue
                        anchors.fill: parent
                        visible: page.ready && !page.st.keys.lyricsTabShown
                    }
                    LyricsPanel {
                        objectName: "wideLyrics"
                        anchors.fill: parent
                        visible: page.ready && page.st.keys.lyricsTabShown && page.st.keys.focusArea !== AudioPlayerKeys.PanelBody
                    }
                    ListView {
                        id: lyricCursorList
                        objectName: "lyricCursorList"
                        anchors.fill: parent
                        visible: page.ready && page.st.keys.lyricsTabShown && page.st.keys.focusArea === AudioPlayerKeys.PanelBody
                        model: visible ? page.st.lyrics.lines : null
                        clip: true
                        NumberAnimation {
                            id: cursorScroll
                            target: lyricCursorList
                            property: "contentY"
                            duration: 140
                            easing.type: Easing.OutCubic
                        }
                        function scrollToLine(line) {
                            cursorScroll.stop()
                            cursorScroll.to = Math.max(originY, Math.min(originY + Math.max(0, contentHeight - height), originY + line * 44))
                            cursorScroll.start()
                        }
                        delegate: Rectangle {
                            required property int index
                            required property var model
                            readonly property bool atCursor: page.ready && index === page.st.keys.lyricCursor
                            width: ListView.view.width
                            height: 44
                            radius: 10
                            color: atCursor ? Theme.withOpacity(Theme.colors.accent, 0.22) : "transparent"
                            border.width: atCursor ? 2 : 0
                            border.color: Theme.colors.accent
                            Text {
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                text: parent.model.text
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                                font.weight: parent.atCursor ? Font.Bold : Font.Medium
                                color: parent.atCursor ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.7)
                            }
                        }
                    }
                }
            }
        }

        ProgressBar {
            id: wideProgress
            anchors.bottom: wideTransport.top
            x: 24
            width: parent.width - 48
            keyFocused: page.ready && page.st.keys.focusArea === AudioPlayerKeys.Progress && !page.st.showQueue
        }
        Transport {
            id: wideTransport
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            x: 24
            width: parent.width - 48
            keyFocus: page.ready && page.st.keys.focusArea === AudioPlayerKeys.Transport && !page.st.showQueue
        }
    }

    // ---- phone layout ------------------------------------------------------

    FocusScope {
        id: phone
        objectName: "audioPhoneLayout"
        anchors.fill: parent
        visible: page.ready && !page.st.wide && !page.st.audiobookView
        focus: visible
        readonly property bool split: page.ready && !page.st.showQueue && page.st.lyrics.available && width > height

        Item {
            id: topBar
            width: parent.width
            height: 56
            IconButton {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                label: L10n.tr.back
                onClicked: screenModel.close()
            }
            QualityBadge { anchors.centerIn: parent }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: page.ready && page.st.hasItem
                IconButton {
                    objectName: "castButton"
                    icon: !page.ready || page.st.cast.kind === AudioCastKind.None ? "cast"
                          : page.st.cast.kind === AudioCastKind.ServerSession ? "devices"
                          : page.st.cast.kind === AudioCastKind.GoogleCast ? "cast_connected"
                          : page.st.cast.kind === AudioCastKind.AirPlay ? "airplay" : "router"
                    label: L10n.tr.cast
                    tint: page.ready && page.st.cast.kind !== AudioCastKind.None ? Theme.colors.accent : Theme.colors.onSurface
                    onClicked: page.st.cast.castToDevice()
                }
                IconButton {
                    objectName: "castControlsButton"
                    visible: page.ready && page.st.cast.kind !== AudioCastKind.None
                    icon: "settings_remote"
                    label: L10n.tr.format("castControlsTitle", [page.ready ? page.st.cast.name : ""])
                    onClicked: {
                        page.st.cast.refreshVolume()
                        castSheet.open()
                    }
                }
                IconButton {
                    objectName: "overflowButton"
                    icon: "more_vert"
                    label: L10n.tr.more
                    onClicked: overflowSheet.open()
                }
            }
        }

        Item {
            id: phoneMain
            anchors.top: topBar.bottom
            anchors.bottom: phoneFavorite.visible ? phoneFavorite.top : phoneProgress.top
            width: parent.width
            QueueList {
                anchors.fill: parent
                visible: page.ready && page.st.showQueue
                reorderable: true
            }
            Row {
                anchors.fill: parent
                visible: page.ready && !page.st.showQueue && phone.split
                spacing: 16
                NowPlaying { width: (parent.width - 16) * 11 / 20; height: parent.height }
                LyricsPanel { width: (parent.width - 16) * 9 / 20; height: parent.height }
            }
            LyricsPanel {
                objectName: "phoneLyrics"
                anchors.fill: parent
                visible: page.ready && !page.st.showQueue && !phone.split && page.st.showLyrics && page.st.lyrics.available
            }
            NowPlaying {
                anchors.fill: parent
                visible: page.ready && !page.st.showQueue && !phone.split && !(page.st.showLyrics && page.st.lyrics.available)
            }
        }
        FavoriteButton {
            id: phoneFavorite
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: phoneProgress.top
            visible: page.ready && page.st.hasItem && !page.st.showQueue && !page.st.showLyrics
        }
        ProgressBar {
            id: phoneProgress
            anchors.bottom: phoneTransport.top
            x: 16
            width: parent.width - 32
        }
        Transport {
            id: phoneTransport
            playTakesFocus: true
            anchors.bottom: switcher.visible ? switcher.top : parent.bottom
            anchors.bottomMargin: 8
            x: 16
            width: parent.width - 32
        }
        Rectangle {
            id: switcher
            objectName: "audioViewSwitcher"
            visible: !phone.split
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 320)
            height: 40
            radius: 20
            color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
            Row {
                anchors.fill: parent
                anchors.margins: 3
                Repeater {
                    model: page.ready && page.st.lyrics.available ? ["lyrics", "queue"] : ["queue"]
                    delegate: Rectangle {
                        required property string modelData
                        readonly property bool selected: page.ready && (modelData === "lyrics" ? page.st.showLyrics : page.st.showQueue)
                        objectName: modelData === "lyrics" ? "switchLyrics" : "switchQueue"
                        width: parent.width / (page.ready && page.st.lyrics.available ? 2 : 1)
                        height: parent.height
                        radius: height / 2
                        color: selected ? Theme.colors.accent : "transparent"
                        Behavior on color { ColorAnimation { duration: 150 } }
                        Accessible.role: Accessible.Button
                        Accessible.name: chip.text
                        Text {
                            id: chip
                            anchors.centerIn: parent
                            text: parent.modelData === "lyrics" ? L10n.tr.lyrics : L10n.tr.upNext
                            textFormat: Text.PlainText
                            font.bold: parent.selected
                            font.pixelSize: 14
                            color: parent.selected ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.75)
                        }
                        TapHandler {
                            onTapped: parent.modelData === "lyrics" ? page.st.toggleLyricsPanel() : page.st.toggleQueuePanel()
                        }
                    }
                }
            }
        }
    }

    // An audiobook plays in its own view over the same page, made only while
    // its state exists.
    Loader {
        anchors.fill: parent
        active: page.ready && page.st.audiobookView && screenModel.audiobook !== null
        visible: active
        focus: active
        sourceComponent: AudiobookPlayerView {
            focus: true
            book: screenModel.audiobook
            onCloseRequested: screenModel.close()
        }
    }
    // Why the book does not play, over its view under the header.
    Rectangle {
        objectName: "audiobookFailure"
        readonly property AudioFailureState failure: screenModel.failure
        visible: page.ready && page.st.audiobookView && screenModel.audiobook !== null
                 && failure !== null && failure.shown
        anchors.horizontalCenter: parent.horizontalCenter
        y: 64
        width: Math.min(page.width - 32, 560)
        height: bookNote.implicitHeight + 16
        radius: Theme.radius(14)
        color: Theme.withOpacity(Theme.colors.surface, 0.96)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.error || "#d32f2f", 0.5)
        FailureNote {
            id: bookNote
            width: parent.width - 24
            anchors.horizontalCenter: parent.horizontalCenter
            bottomPadding: 4
        }
    }

    // ---- sheets ------------------------------------------------------------

    component Chip: Rectangle {
        id: chip
        property string label
        property bool selected: false
        signal chosen()
        implicitWidth: chipText.implicitWidth + 28
        implicitHeight: 36
        radius: 18
        color: selected ? Theme.colors.accent : (activeFocus ? Theme.withOpacity(Theme.colors.onSurface, 0.24)
                                                             : Theme.withOpacity(Theme.colors.onSurface, 0.08))
        border.width: activeFocus ? 2 : 0
        // On the chosen chip's accent fill the ring takes the text's colour.
        border.color: selected ? Theme.colors.onAccent : Theme.colors.accent
        // Its outline is its focus frame.
        readonly property bool focusShown: activeFocus
        activeFocusOnTab: true
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event)) {
                chip.chosen()
                event.accepted = true
            }
        }
        Text {
            id: chipText
            anchors.centerIn: parent
            text: chip.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: chip.selected ? Theme.colors.onAccent : Theme.colors.onSurface
        }
        TapHandler { onTapped: chip.chosen() }
    }

    FocusRestoringDialog {
        id: overflowSheet
        objectName: "audioOverflowSheet"
        anchors.centerIn: undefined
        x: (parent.width - width) / 2
        y: parent.height - height
        width: Math.min(parent ? parent.width : 400, 560)
        onOpened: firstSpeed.forceActiveFocus()
        Rectangle {
            objectName: "audioOverflowContent"
            width: overflowSheet.width
            height: sheetColumn.implicitHeight + 40
            radius: 16
            color: Theme.colors.surface
            Column {
                id: sheetColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    text: L10n.tr.audiobookPlaybackSpeed.toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: true
                    font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ["0.5x", "0.75x", "1.0x", "1.25x", "1.5x", "2.0x"]
                        delegate: Chip {
                            id: speedChip
                            required property int index
                            required property string modelData
                            objectName: "speedChip" + index
                            label: modelData
                            selected: page.ready && page.st.selectedSpeedIndex === index
                            onChosen: page.st.chooseSpeed(index)
                            Component.onCompleted: if (index === 0) firstSpeed = speedChip
                        }
                    }
                }
                Text {
                    text: L10n.tr.audiobookSleepTimer.toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: true
                    font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Chip {
                        objectName: "sleepOff"
                        label: L10n.tr.off
                        selected: page.ready && !page.st.sleepTimerActive
                        onChosen: page.st.chooseSleep(AudioPlayerState.Off)
                    }
                    Chip { objectName: "sleep15"; label: L10n.tr.format("minutesShort", [15]); onChosen: page.st.chooseSleep(AudioPlayerState.Minutes15) }
                    Chip { objectName: "sleep30"; label: L10n.tr.format("minutesShort", [30]); onChosen: page.st.chooseSleep(AudioPlayerState.Minutes30) }
                    Chip { objectName: "sleep60"; label: L10n.tr.format("minutesShort", [60]); onChosen: page.st.chooseSleep(AudioPlayerState.Minutes60) }
                    Chip { objectName: "sleepEnd"; label: L10n.tr.audioSleepEndOfTrack; onChosen: page.st.chooseSleep(AudioPlayerState.EndOfTrack) }
                }
                ChromeButton {
                    objectName: "saveQueueAsPlaylist"
                    width: parent.width
                    icon: "playlist_add"
                    text: L10n.tr.audioSaveQueueAsPlaylist
                    minHeight: 48
                    fontSize: 15
                    pressAction: () => {
                        overflowSheet.close()
                        if (page.st.queue.canSaveQueue()) {
                            playlistPrompt.suggestion = page.st.queue.playlistNameSuggestion
                            playlistPrompt.open()
                        }
                    }
                }
            }
        }
    }
    property Item firstSpeed: null

    FocusRestoringDialog {
        id: playlistPrompt
        objectName: "playlistPrompt"
        property string suggestion
        onAboutToShow: nameField.text = suggestion
        onOpened: nameField.forceActiveFocus()
        function save() {
            const name = nameField.text
            playlistPrompt.close()
            page.st.queue.saveQueueAsPlaylist(name)
        }
        Rectangle {
            objectName: "playlistPromptContent"
            width: Math.max(280, Math.min(400, (playlistPrompt.parent ? playlistPrompt.parent.width : 432) - 32))
            height: promptColumn.implicitHeight + 48
            radius: 16
            color: Theme.colors.surface
            Column {
                id: promptColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    text: L10n.tr.audioSaveQueueAsPlaylist
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                TextField {
                    id: nameField
                    objectName: "playlistNameField"
                    width: parent.width
                    placeholderText: L10n.tr.playlistName
                    color: Theme.colors.onSurface
                    placeholderTextColor: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                    font.pixelSize: 16
                    leftPadding: 12
                    rightPadding: 12
                    Accessible.name: L10n.tr.playlistName
                    background: Rectangle {
                        implicitHeight: 44
                        radius: 8
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                        FocusRing {
                            anchors.fill: parent
                            focused: nameField.activeFocus
                            radius: 8
                            ringColor: Theme.colors.accent
                        }
                    }
                    onAccepted: playlistPrompt.save()
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton { text: L10n.tr.cancel; minHeight: 44; fontSize: 15; pressAction: () => playlistPrompt.close() }
                    ChromeButton {
                        objectName: "playlistSave"
                        text: L10n.tr.save
                        filled: true
                        minHeight: 44
                        fontSize: 15
                        pressAction: () => playlistPrompt.save()
                    }
                }
            }
        }
    }

    FocusRestoringDialog {
        id: castSheet
        objectName: "castControlsSheet"
        anchors.centerIn: undefined
        x: (parent.width - width) / 2
        y: parent.height - height
        width: Math.min(parent ? parent.width : 400, 560)
        onOpened: castPlay.forceActiveFocus()
        Rectangle {
            objectName: "castControlsContent"
            width: castSheet.width
            height: castColumn.implicitHeight + 40
            radius: 16
            color: Theme.colors.surface
            Column {
                id: castColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 8
                Text {
                    text: L10n.tr.format("castControlsTitle", [page.ready ? page.st.cast.name : ""])
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    font.pixelSize: 17
                    color: Theme.colors.onSurface
                }
                Text {
                    visible: text.length > 0
                    text: page.ready ? page.st.cast.statusLine : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Row {
                    visible: page.ready && page.st.cast.hasVolume
                    width: parent.width
                    spacing: 12
                    SfSymbol { icon: "volume_up"; size: 22; color: Theme.colors.onSurface }
                    Slider {
                        visible: page.ready && page.st.cast.volumeKnown
                        width: parent.width - 120
                        from: 0
                        to: 1
                        value: page.ready ? page.st.cast.volume : 0
                        Accessible.name: L10n.tr.volume
                        onMoved: page.st.cast.setVolume(value)
                    }
                    Text {
                        visible: page.ready && !page.st.cast.volumeKnown
                        text: L10n.tr.unavailable
                        textFormat: Text.PlainText
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                    }
                    Text {
                        visible: page.ready && page.st.cast.volumeKnown
                        text: page.ready ? Math.round(page.st.cast.volume * 100) + "%" : ""
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                    }
                }
                ChromeButton {
                    id: castPlay
                    objectName: "castPlayRow"
                    width: parent.width; minHeight: 44; fontSize: 15; icon: "play_arrow"; text: L10n.tr.play
                    pressAction: () => { castSheet.close(); page.st.cast.run(AudioCastControls.Play) }
                }
                ChromeButton {
                    objectName: "castPauseRow"
                    width: parent.width; minHeight: 44; fontSize: 15; icon: "pause"; text: L10n.tr.pause
                    pressAction: () => { castSheet.close(); page.st.cast.run(AudioCastControls.Pause) }
                }
                ChromeButton {
                    objectName: "castSyncRow"
                    width: parent.width; minHeight: 44; fontSize: 15; icon: "sync"; text: L10n.tr.syncPosition
                    pressAction: () => { castSheet.close(); page.st.cast.run(AudioCastControls.SyncPosition) }
                }
                ChromeButton {
                    objectName: "castStopRow"
                    width: parent.width; minHeight: 44; fontSize: 15; icon: "stop"
                    text: L10n.tr.format("stopCast", [page.ready ? page.st.cast.name : ""])
                    pressAction: () => { castSheet.close(); page.st.cast.run(AudioCastControls.Stop) }
                }
            }
        }
    }
}
