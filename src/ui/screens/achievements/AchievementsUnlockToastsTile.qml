import QtQuick
import TarvoTV
import TarvoTV.L10n

// The hub's unlock-notifications switch: off and not interactive until the
// user's setting is known; a change is shown at once and put back when it
// could not be saved.
TvFocusHighlight {
    id: tile

    // The page it sits on (its short notices).
    property var page: null
    readonly property alias model: toasts

    function toggle() {
        if (toasts.known)
            toasts.set(!toasts.enabled)
    }

    tileEnabled: toasts.known
    Accessible.role: Accessible.CheckBox
    Accessible.name: L10n.tr.achievementsUnlockToasts
    Accessible.description: L10n.tr.achievementsUnlockToastsSubtitle
    Accessible.checkable: true
    Accessible.checked: toasts.enabled
    Accessible.onToggleAction: tile.toggle()
    Accessible.onPressAction: tile.toggle()

    AchievementsUnlockToastsModel {
        id: toasts
        services: AchievementsScreenServices
        onNoticeRequested: text => { if (tile.page) tile.page.say(text) }
    }

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.toggle()
        event.accepted = true
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

    SettingsTileRow {
        width: parent.width
        icon: "notifications_active"
        title: L10n.tr.achievementsUnlockToasts
        subtitle: L10n.tr.achievementsUnlockToastsSubtitle
        focused: tile.focusVisible
        SettingsSwitchKnob {
            checked: toasts.enabled
            focused: tile.focusVisible
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.toggle()
    }
}
