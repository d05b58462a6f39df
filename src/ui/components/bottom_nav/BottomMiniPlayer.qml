import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The compact now-playing strip of the bottom bar: a capsule above the dock
// and split bars, inline inside the collapsed split bar, or a row on the strip.
Item {
    id: root
    objectName: "BottomMiniPlayer"
    property string variant: "capsule"   // capsule, inline, row
    property BottomNavTheme theme
    readonly property bool inline_: variant === "inline"
    NowPlayingState { id: playing }

    visible: playing.visible
    implicitHeight: !visible ? 0 : variant === "row" ? 56 : variant === "capsule" ? 58 : 54
    Accessible.role: Accessible.Grouping
    Accessible.name: "Now Playing"

    BottomNavSurface {
        anchors.fill: parent
        visible: root.variant === "capsule"
        theme: root.theme
        radius: 22
    }
    Rectangle {
        // Progress line.
        x: root.variant === "row" ? 0 : root.inline_ ? 22 : 18
        y: root.variant === "row" ? 0 : parent.height - 3
        width: parent.width - 2 * x
        height: 2
        color: root.theme ? Theme.withOpacity(root.theme.foreground, 0.1) : "transparent"
        Rectangle {
            width: parent.width * playing.progress
            height: parent.height
            color: root.theme ? root.theme.accent : "white"
        }
    }
    Row {
        id: row
        x: root.inline_ ? 8 : root.variant === "row" ? 16 : 8
        y: root.variant === "row" ? 2 : 0
        height: root.variant === "row" ? 54 : parent.height
        width: parent.width - x - (root.inline_ ? 4 : root.variant === "row" ? 8 : 6)
        spacing: root.inline_ ? 10 : 12
        Rectangle {
            readonly property real side: root.inline_ ? 38 : 42
            width: side; height: side
            radius: root.inline_ ? side / 2 : Theme.radius(10)
            clip: true
            anchors.verticalCenter: parent.verticalCenter
            color: root.theme ? Theme.withOpacity(root.theme.foreground, 0.1) : "transparent"
            ChromeIcon { anchors.centerIn: parent; icon: "music_note"; size: parent.side / 2; color: root.theme ? Theme.withOpacity(root.theme.foreground, 0.45) : "white" }
            ArtworkImage { anchors.fill: parent; source: playing.imageUrl; visible: status === Image.Ready }
        }
        Column {
            width: Math.max(0, row.width - (root.inline_ ? 38 : 42) - (root.inline_ ? 2 * row.spacing + 44 : 3 * row.spacing + 88))
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: playing.name
                elide: Text.ElideRight
                color: root.theme ? root.theme.foreground : "white"
                font.pixelSize: root.inline_ ? 13 : 14
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                visible: text !== ""
                topPadding: 3
                textFormat: Text.PlainText
                text: playing.artistLine
                elide: Text.ElideRight
                color: root.theme ? Theme.withOpacity(root.theme.foreground, 0.6) : "white"
                font.pixelSize: root.inline_ ? 11.5 : 12
                font.weight: Font.Medium
            }
        }
        Repeater {
            model: root.inline_ ? [0] : [0, 1]
            delegate: Item {
                required property int modelData
                width: 44; height: 44
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                Rectangle {
                    anchors.fill: parent
                    visible: modelData === 0 && root.variant === "capsule"
                    radius: Theme.isPixel ? 0 : 22
                    color: root.theme ? Theme.withOpacity(root.theme.foreground, 0.1) : "transparent"
                }
                ChromeIcon {
                    anchors.centerIn: parent
                    size: 24
                    icon: modelData === 0 ? (playing.playing ? "pause" : "play_arrow") : "skip_next"
                    color: root.theme ? Theme.withOpacity(root.theme.foreground, modelData === 0 ? 1 : 0.85) : "white"
                }
                MouseArea { anchors.fill: parent; onClicked: modelData === 0 ? playing.playPause() : playing.next() }
            }
        }
    }
    MouseArea {
        anchors.fill: row
        anchors.rightMargin: root.inline_ ? 44 : 92
        z: -1
        property real startX: 0
        onPressed: mouse => startX = mouse.x
        onReleased: mouse => {
            if (Math.abs(mouse.x - startX) > width / 3)
                playing.dismiss()
            else
                AppRouter.push("/player/audio")
        }
    }
}
