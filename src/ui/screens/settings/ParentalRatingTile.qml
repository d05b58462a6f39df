import QtQuick
import TarvoTV
import TarvoTV.Design

// One content rating with its check box: filled while it is blocked.
// Choosing it blocks or unblocks it.
TvFocusHighlight {
    id: tile

    property string rating
    property bool blocked: false
    signal toggled()

    objectName: "parentalRating_" + rating
    Accessible.role: Accessible.CheckBox
    Accessible.name: tile.rating
    Accessible.checkable: true
    Accessible.checked: tile.blocked
    Accessible.onPressAction: tile.toggled()
    Accessible.onToggleAction: tile.toggled()

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.toggled()
        event.accepted = true
    }
    TapHandler { onTapped: tile.toggled() }

    SettingsTileRow {
        width: parent.width
        icon: tile.blocked ? "check_box" : "check_box_outline_blank"
        title: tile.rating
        focused: tile.focusVisible
    }
}
