import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The cast mini player's full controls: the kind and the state when it was
// opened, the target's volume (not for AirPlay), Play, Pause and Stop. A
// tile closes the sheet and then makes its call.
FocusScope {
    id: content
    objectName: "castControlsSheet"
    readonly property string stateLine: CastServices.stateLine()
    // Sized by the window: the sheet's loader takes its size from this item.
    focus: true
    width: Window.width > 0 ? Math.min(480, Window.width - 24) : 480
    height: column.implicitHeight + 32

    function run(action) {
        OverlaySheetController.closeAdaptive(content)
        action()
    }

    Rectangle { anchors.fill: parent; radius: Theme.radius(20); color: Theme.colors.surface }
    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        spacing: 6
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: L10n.tr.format("castKindControls", [CastServices.kindLabel])
            color: Theme.colors.onSurface
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            visible: content.stateLine.length > 0
            textFormat: Text.PlainText
            text: content.stateLine
            color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
            font.pixelSize: 14
        }
        Item {
            objectName: "castVolumeTile"
            visible: CastServices.hasVolumeTile
            width: parent.width
            height: 64
            ChromeIcon { id: volumeIcon; anchors.verticalCenter: parent.verticalCenter; icon: "volume_up"; size: 24; color: Theme.colors.onSurface }
            Column {
                x: volumeIcon.width + 12
                width: parent.width - x - 56
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: L10n.tr.castDeviceVolume; color: Theme.colors.onSurface; font.pixelSize: 15 }
                Text {
                    visible: !CastServices.volumeKnown
                    textFormat: Text.PlainText
                    text: L10n.tr.castVolumeUnavailable
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                    font.pixelSize: 13
                }
                AdaptiveSlider {
                    id: volumeSlider
                    objectName: "castVolumeSlider"
                    visible: CastServices.volumeKnown
                    width: parent.width
                    rawValue: CastServices.volume
                    focus: visible
                    activeFocusOnTab: visible
                    Accessible.name: L10n.tr.castDeviceVolume
                    onMoved: CastServices.changeVolume(value)
                    KeyNavigation.down: playTile
                }
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: CastServices.volumeKnown
                textFormat: Text.PlainText
                text: CastServices.volumeText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 14
            }
        }
        ChromeButton {
            id: playTile
            objectName: "castPlayTile"
            width: parent.width
            icon: "play_arrow"
            text: L10n.tr.play
            focus: !volumeSlider.visible
            Accessible.role: Accessible.Button
            Accessible.name: text
            pressAction: () => content.run(CastServices.play)
            KeyNavigation.down: pauseTile
        }
        ChromeButton {
            id: pauseTile
            objectName: "castPauseTile"
            width: parent.width
            icon: "pause"
            text: L10n.tr.pause
            Accessible.role: Accessible.Button
            Accessible.name: text
            pressAction: () => content.run(CastServices.pause)
            KeyNavigation.down: stopTile
        }
        ChromeButton {
            id: stopTile
            objectName: "castStopTile"
            width: parent.width
            icon: "stop"
            text: L10n.tr.format("castStopKind", [CastServices.kindLabel])
            Accessible.role: Accessible.Button
            Accessible.name: text
            pressAction: () => content.run(CastServices.stop)
        }
    }
}
