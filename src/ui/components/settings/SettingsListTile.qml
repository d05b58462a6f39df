import QtQuick
import TarvoTV
import TarvoTV.Design

// A settings row that opens something: leading icon, title, optional
// subtitle and a trailing part (a chevron when none is given and the row can
// be chosen). Every select key is swallowed; its key-down chooses the row.
TvFocusHighlight {
    id: tile

    property string icon
    property string title
    property string subtitle
    property bool autofocus: false
    // The key the settings search knows this row by, for a row that stores
    // no preference of its own (a preference row is known by its `key`).
    property string searchKey
    // function(), run when the row is chosen.
    property var tapAction: null
    // Replaces the chevron when given.
    property Component trailing: null

    signal chosen()

    function invokeTap() {
        if (typeof tapAction === "function")
            tapAction()
        chosen()
    }

    Accessible.role: Accessible.Button
    Accessible.name: tile.title
    Accessible.description: tile.subtitle
    Accessible.onPressAction: tile.invokeTap()

    Component.onCompleted: if (autofocus) forceActiveFocus()

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.invokeTap()
        event.accepted = true
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

    SettingsTileRow {
        width: parent.width
        icon: tile.icon
        title: tile.title
        subtitle: tile.subtitle
        focused: tile.focusVisible
        Loader {
            readonly property color tint: tile.focusVisible && !FocusTheme.appleStyleActive
                                          ? Qt.rgba(0, 0, 0, 0.54)
                                          : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            active: tile.trailing !== null || typeof tile.tapAction === "function"
            sourceComponent: tile.trailing !== null ? tile.trailing : chevron
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            tile.forceActiveFocus()
            tile.invokeTap()
        }
    }

    Component {
        id: chevron
        SfSymbol {
            icon: tile.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
            size: 20
            color: parent ? parent.tint : FocusTheme.onSurface
        }
    }
}
