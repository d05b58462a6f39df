import QtQuick
import TarvoTV
import TarvoTV.Design

// The now-playing pill under the toolbar while music or an audiobook plays.
FocusScope {
    id: root
    objectName: "TopMusicBar"
    property color surfaceColor: "transparent"
    readonly property bool isPhone: NavigationChrome.isPhone
    property Item firstButton: previousButton
    property real maxWidth: 10000
    // Artwork, gaps and the four transport buttons around the title.
    readonly property real fixedWidth: 32 + 32 + 12 + 12 + 8 + 12 + 4 * 32 + 4 * 12

    NowPlayingState { id: playing }

    visible: playing.hasTrack
    implicitWidth: row.implicitWidth + 32
    width: Math.min(implicitWidth, maxWidth)
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(24)
        color: Theme.isGlass ? "transparent" : root.surfaceColor
        border.width: Theme.isNeonPulse ? 1.5 : 1
        border.color: Theme.isNeonPulse ? "#00F0FF" : Theme.withOpacity(Theme.colors.onSurface, 0.15)
        GlassSurface { anchors.fill: parent; visible: Theme.isGlass; radius: Theme.radius(24); color: "transparent"; reinforced: true }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        Rectangle {
            width: 32; height: 32
            radius: Theme.radius(6)
            clip: true
            color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
            anchors.verticalCenter: parent.verticalCenter
            ChromeIcon { anchors.centerIn: parent; icon: "music_note"; size: 16; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); visible: art.status !== Image.Ready }
            ArtworkImage { id: art; anchors.fill: parent; source: playing.imageUrl }
        }
        FocusScope {
            id: title
            objectName: "topMusicBarTitle"
            width: Math.max(40, Math.min(titleText.implicitWidth + 16, root.isPhone ? 200 : 280, root.maxWidth - root.fixedWidth))
            height: 24
            activeFocusOnTab: true
            anchors.verticalCenter: parent.verticalCenter
            function activate() { AppRouter.push("/player/audio"); return true }
            Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius(12)
                color: InputModeTracker.showFocusVisuals(title.activeFocus) ? Theme.withOpacity(Theme.colors.onSurface, 0.22) : "transparent"
            }
            Text {
                id: titleText
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: playing.titleLine
                color: Theme.colors.onSurface
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: title.activate() }
        }
        Item { width: 8; height: 1 }
        // Right to left the artwork and title stand at the right, the reading
        // side; the transport buttons keep their order (previous, play, next,
        // stop), as a player's controls do in every language.
        Row {
            objectName: "topMusicBarTransport"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Repeater {
                model: [
                    { icon: "skip_previous", run: () => playing.previous() },
                    { icon: playing.playing ? "pause" : "play_arrow", run: () => playing.playPause() },
                    { icon: "skip_next", run: () => playing.next() },
                    { icon: "stop", run: () => playing.stop() }
                ]
                delegate: FocusScope {
                    id: button
                    required property var modelData
                    required property int index
                    width: 32; height: 32
                    activeFocusOnTab: true
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    Component.onCompleted: if (index === 0) root.firstButton = button
                    function activate() { modelData.run(); return true }
                    Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
                    readonly property bool lit: InputModeTracker.showFocusVisuals(activeFocus)
                    Rectangle { anchors.fill: parent; radius: width / 2; color: button.lit ? Theme.colors.onSurface : "transparent" }
                    ChromeIcon { anchors.centerIn: parent; icon: button.modelData.icon; size: 20; color: button.lit ? Theme.colors.surface : Theme.colors.onSurface }
                    MouseArea { anchors.fill: parent; onClicked: button.activate() }
                }
            }
        }
    }
    Item { id: previousButton }
}
