import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The audio or subtitle streams of the item a remote session plays; a row
// plays the item there again from the current position with that track.
FocusScope {
    id: content
    objectName: "castTrackSheet"
    property bool audio: true
    readonly property var rows: CastServices.tracks(audio)
    // Sized by the room of the overlay it is shown in (its loader's, in the
    // overlay's own units: a TV's scaled layout has fewer than the window's
    // pixels); the sheet's loader takes its size from this item.
    readonly property real roomWidth: parent && parent.overlayWidth > 0 ? parent.overlayWidth : Window.width
    readonly property real roomHeight: parent && parent.overlayHeight > 0 ? parent.overlayHeight : Window.height
    readonly property real maxHeight: (roomHeight > 0 ? roomHeight : 800) * 0.8
    focus: true
    width: roomWidth > 0 ? Math.min(480, roomWidth - 24) : 480
    height: Math.min(column.implicitHeight + 32, maxHeight)

    Rectangle { anchors.fill: parent; radius: Theme.radius(20); color: Theme.colors.surface }
    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        spacing: 8
        Text {
            id: heading
            textFormat: Text.PlainText
            text: content.audio ? L10n.tr.audioLabel : L10n.tr.subtitlesLabel
            color: Theme.colors.onSurface
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        ListView {
            id: list
            objectName: "castTrackList"
            width: parent.width
            // What the heading leaves of the sheet; the rows scroll within it.
            height: Math.max(0, Math.min(contentHeight, 480, content.maxHeight - 32 - heading.height - column.spacing))
            clip: true
            focus: true
            model: content.rows
            delegate: FocusScope {
                id: row
                required property var modelData
                required property int index
                width: list.width
                height: 56
                focus: ListView.isCurrentItem
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) {
                        row.pick()
                        event.accepted = true
                    }
                }
                function pick() {
                    OverlaySheetController.closeAdaptive(content)
                    CastServices.chooseTrack(content.audio, row.modelData.index)
                }
                Rectangle { anchors.fill: parent; radius: Theme.radius(10); color: row.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.16) : "transparent" }
                FocusRing { anchors.fill: parent; focused: row.activeFocus; radius: Theme.radius(10); ringColor: Theme.colors.accent }
                ChromeIcon { id: radio; x: 8; anchors.verticalCenter: parent.verticalCenter; icon: "radio_button_unchecked"; size: 20; color: Theme.withOpacity(Theme.colors.onSurface, 0.38) }
                Column {
                    x: radio.x + radio.width + 12
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text { width: parent.width; textFormat: Text.PlainText; text: row.modelData.title; color: Theme.colors.onSurface; font.pixelSize: 15; elide: Text.ElideRight }
                    Text {
                        visible: row.modelData.subtitle.length > 0
                        width: parent.width
                        textFormat: Text.PlainText
                        text: row.modelData.subtitle
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                        font.pixelSize: 13
                        elide: Text.ElideRight
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: row.pick() }
            }
        }
    }
}
