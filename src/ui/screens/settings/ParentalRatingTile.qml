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
    implicitHeight: 56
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

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        spacing: 16
        SfSymbol {
            anchors.verticalCenter: parent.verticalCenter
            icon: tile.blocked ? "check_box" : "check_box_outline_blank"
            size: 24
            color: tile.focusVisible ? Qt.rgba(0, 0, 0, 0.54) : Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.rating
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: tile.focusVisible ? Qt.rgba(0, 0, 0, 0.87) : Theme.colors.onSurface
        }
    }
}
