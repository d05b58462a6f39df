import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The bar shown while something plays on another target: what plays and
// where, the position on a thin seek line, play or pause, stop, and for a
// remote session the track choices. A tap (or select) opens the full
// controls with the target's volume. Hidden on the player, start and
// sign-in routes.
FocusScope {
    id: bar
    objectName: "castMiniPlayer"
    readonly property string path: AppRouter.path
    readonly property bool routeAllows: !path.startsWith("/player/") && path !== "/live-tv/player" && path !== "/"
                                        && path !== "/server-select" && path !== "/server" && path !== "/login"
    visible: CastServices.active && routeAllows
    height: visible ? 58 : 0
    readonly property real runTime: CastServices.runTimeTicks

    Accessible.role: Accessible.Pane
    Accessible.name: CastServices.title

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
    }
    MouseArea { anchors.fill: parent; onClicked: bar.openControls() }

    // The seek line: indeterminate without a run time.
    AdaptiveSlider {
        id: seek
        objectName: "castSeek"
        visible: bar.runTime > 0
        width: parent.width
        height: 14
        y: -7
        padding: 0
        from: 0
        to: Math.max(1, bar.runTime)
        rawValue: pressed ? rawValue : Math.min(bar.runTime, Math.max(0, CastServices.positionTicks))
        focusPolicy: Qt.NoFocus
        onChangeEnd: value => CastServices.seekTo(value)
        Accessible.name: L10n.tr.castRemotePlayback
    }
    Rectangle {
        visible: bar.runTime <= 0
        width: parent.width; height: 2
        color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Rectangle {
            width: parent.width * 0.3; height: 2; color: Theme.colors.accent
            SequentialAnimation on x {
                running: bar.visible && bar.runTime <= 0
                loops: Animation.Infinite
                NumberAnimation { from: -bar.width * 0.3; to: bar.width; duration: 1400 }
            }
        }
    }

    Row {
        x: 16
        width: parent.width - 32
        height: 56
        y: 2
        spacing: 8
        ChromeIcon { anchors.verticalCenter: parent.verticalCenter; icon: CastServices.kindIcon; size: 18; color: Theme.withOpacity(Theme.colors.onSurface, 0.7) }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26 - buttons.width - 8
            textFormat: Text.PlainText
            text: CastServices.title
            color: Theme.colors.onSurface
            font.pixelSize: 14
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            CastIconButton {
                objectName: "castPlayPause"
                focus: true
                icon: CastServices.playing ? "pause" : "play_arrow"
                tooltip: CastServices.playing ? L10n.tr.pause : L10n.tr.play
                onActivated: CastServices.togglePlay()
                KeyNavigation.right: stopButton
            }
            CastIconButton {
                id: stopButton
                objectName: "castStop"
                icon: "stop"
                tooltip: L10n.tr.format("castStopKind", [CastServices.kindLabel])
                onActivated: CastServices.stop()
                KeyNavigation.right: subtitlesButton.visible ? subtitlesButton : null
            }
            CastIconButton {
                id: subtitlesButton
                objectName: "castSubtitles"
                visible: CastServices.isSession
                icon: "subtitles"
                tooltip: L10n.tr.subtitlesLabel
                onActivated: bar.openTracks(false)
                KeyNavigation.right: audioButton
            }
            CastIconButton {
                id: audioButton
                objectName: "castAudio"
                visible: CastServices.isSession
                icon: "audiotrack"
                tooltip: L10n.tr.audioLabel
                onActivated: bar.openTracks(true)
            }
            CastIconButton {
                objectName: "castMore"
                icon: "expand_less"
                tooltip: L10n.tr.format("castKindControls", [CastServices.kindLabel])
                onActivated: bar.openControls()
            }
        }
    }

    function openControls() { OverlaySheetController.show(controlsSheet, {}) }
    function openTracks(audio) { OverlaySheetController.show(trackSheet, { properties: { audio: audio } }) }

    Component {
        id: controlsSheet
        CastControlsSheet { }
    }
    Component {
        id: trackSheet
        CastTrackSheet { }
    }
}
