import QtQuick
import TarvoTV
import TarvoTV.Design

// The now-playing card near the bottom of the sidebar: artwork, title and
// transport buttons when expanded, a round artwork button when collapsed.
FocusScope {
    id: card
    objectName: "SidebarMusicCard"
    property bool expanded: false
    NowPlayingState { id: playing }
    visible: playing.hasTrack
    width: parent ? parent.width : 72
    height: visible ? (expanded ? column.implicitHeight + 48 : 64) : 0

    Rectangle {
        visible: card.expanded
        x: 16; y: 12
        width: card.width - 32
        height: card.height - 24
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surfaceVariant, 0.3)
        border.width: Theme.isNeonPulse ? 1.5 : 1
        border.color: Theme.isNeonPulse ? "#00F0FF" : Theme.withOpacity(Theme.colors.onSurface, 0.15)
        Column {
            id: column
            x: 12; y: 12
            width: parent.width - 24
            spacing: 12
            Row {
                spacing: 10
                Rectangle {
                    width: 48; height: 48; radius: Theme.radius(8); clip: true
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
                    ChromeIcon { anchors.centerIn: parent; icon: "music_note"; size: 22; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
                    ArtworkImage { anchors.fill: parent; source: playing.imageUrl; visible: status === Image.Ready }
                }
                Column {
                    width: column.width - 58
                    anchors.verticalCenter: parent.verticalCenter
                    Text { width: parent.width; textFormat: Text.PlainText; text: playing.name; color: Theme.colors.onSurface; font.pixelSize: 13; font.weight: Font.Bold; elide: Text.ElideRight }
                    Text { width: parent.width; visible: text !== ""; textFormat: Text.PlainText; text: playing.artistLine; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 11; elide: Text.ElideRight }
                }
                MouseArea { width: 1; height: 1 }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14
                Repeater {
                    model: [
                        { icon: "skip_previous", large: false, run: () => playing.previous() },
                        { icon: playing.playing ? "pause" : "play_arrow", large: true, run: () => playing.playPause() },
                        { icon: "skip_next", large: false, run: () => playing.next() },
                        { icon: "stop", large: false, run: () => playing.stop() }
                    ]
                    delegate: FocusScope {
                        id: button
                        required property var modelData
                        width: modelData.large ? 38 : 32
                        height: width
                        activeFocusOnTab: true
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        function activate() { modelData.run(); return true }
                        Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
                        Rectangle { anchors.fill: parent; radius: width / 2; color: button.activeFocus ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.1) }
                        ChromeIcon { anchors.centerIn: parent; icon: button.modelData.icon; size: button.modelData.large ? 22 : 18; color: button.activeFocus ? Theme.colors.surface : Theme.colors.onSurface }
                        MouseArea { anchors.fill: parent; onClicked: button.activate() }
                    }
                }
            }
        }
    }
    FocusScope {
        id: round
        visible: !card.expanded
        width: 48; height: 48
        anchors.centerIn: parent
        activeFocusOnTab: !card.expanded
        function activate() { AppRouter.push("/player/audio"); return true }
        Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
        Rectangle {
            anchors.fill: parent
            radius: 24
            clip: true
            color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
            border.width: 2
            border.color: round.activeFocus ? Theme.colors.accent : "transparent"
            ChromeIcon { anchors.centerIn: parent; icon: "music_note"; size: 22; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
            ArtworkImage { anchors.fill: parent; anchors.margins: 2; source: playing.imageUrl; visible: status === Image.Ready }
        }
        MouseArea { anchors.fill: parent; onClicked: round.activate() }
    }
}
