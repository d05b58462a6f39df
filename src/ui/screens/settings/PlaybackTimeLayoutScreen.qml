import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Which time stands in each of the six places around the player's progress
// bar, with a preview at 42:10 of 1:58:33, and the music player's time.
SettingsCategoryPage {
    id: screen
    objectName: "playbackTimeLayoutScreen"
    heading: L10n.tr.playbackTimeDisplay
    initialItem: firstSlot

    readonly property int rev: category.revision
    function preview(key) { return screen.rev >= 0 ? screen.category.timePreview(key) : "" }
    function slotLabel(v) {
        return ({ none: L10n.tr.none, elapsed: L10n.tr.playbackTimeElapsed, totalDuration: L10n.tr.playbackTimeTotal,
                  timeRemaining: L10n.tr.playbackTimeRemaining, endsAt: L10n.tr.playbackTimeEndsAt,
                  time: L10n.tr.currentTime })[v] || v
    }

    SettingsSectionHeader { title: L10n.tr.playbackTimeVideoSection }
    Item {
        width: parent.width
        height: previewBox.height + 16
        Rectangle {
            id: previewBox
            objectName: "timeLayoutPreview"
            x: 16
            y: 8
            width: parent.width - 32
            height: above.implicitHeight + below.implicitHeight + 28
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.65)
            TimeSlotRow {
                id: above
                objectName: "previewAbove"
                y: 8
                width: parent.width
                bold: true
                leftText: screen.preview("playback_time_above_left")
                centerText: screen.preview("playback_time_above_center")
                rightText: screen.preview("playback_time_above_right")
            }
            Rectangle {
                x: 16
                y: above.y + above.implicitHeight + 4
                width: parent.width - 32
                height: 4
                radius: 2
                color: Theme.colors.rangeTrack
                Rectangle {
                    width: parent.width * screen.category.timePreviewProgress
                    height: parent.height
                    radius: 2
                    color: Theme.colors.rangeProgress
                }
            }
            TimeSlotRow {
                id: below
                objectName: "previewBelow"
                y: above.y + above.implicitHeight + 14
                width: parent.width
                leftText: screen.preview("playback_time_below_left")
                centerText: screen.preview("playback_time_below_center")
                rightText: screen.preview("playback_time_below_right")
            }
        }
    }
    EnumPreferenceTile {
        id: firstSlot
        key: "playback_time_above_left"
        title: L10n.tr.playbackTimeAboveBarLeft
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "north_west"
        labelFor: v => screen.slotLabel(v)
    }
    EnumPreferenceTile {
        key: "playback_time_above_center"
        title: L10n.tr.playbackTimeAboveBarCenter
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "north"
        labelFor: v => screen.slotLabel(v)
    }
    EnumPreferenceTile {
        key: "playback_time_above_right"
        title: L10n.tr.playbackTimeAboveBarRight
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "north_east"
        labelFor: v => screen.slotLabel(v)
    }
    EnumPreferenceTile {
        key: "playback_time_below_left"
        title: L10n.tr.playbackTimeBelowBarLeft
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "south_west"
        labelFor: v => screen.slotLabel(v)
    }
    EnumPreferenceTile {
        key: "playback_time_below_center"
        title: L10n.tr.playbackTimeBelowBarCenter
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "south"
        labelFor: v => screen.slotLabel(v)
    }
    EnumPreferenceTile {
        key: "playback_time_below_right"
        title: L10n.tr.playbackTimeBelowBarRight
        subtitle: L10n.tr.playbackTimeSlotDescription
        icon: "south_east"
        labelFor: v => screen.slotLabel(v)
    }

    SettingsSectionHeader { title: L10n.tr.playbackTimeMusicSection }
    EnumPreferenceTile {
        key: "music_playback_time_display"
        title: L10n.tr.playbackTimeDisplay
        subtitle: L10n.tr.settingsMusicPlaybackTimeDescription
        icon: "music_note"
        labelFor: v => ({ totalDuration: L10n.tr.playbackTimeTotal, timeRemaining: L10n.tr.playbackTimeRemaining,
                          endsAt: L10n.tr.playbackTimeEndsAt })[v] || v
    }
}
