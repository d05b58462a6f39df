import QtQuick
import TarvoTV
import TarvoTV.Design

// A small control of the browse page's header (a toolbar button, an
// availability chip, a letter): a select key is used whatever its phase and
// runs the action only when first pressed; every other key is left to the
// focus system. A click runs it too.
FocusScope {
    id: root
    property string label
    property color focusColor: "white"
    signal activated()
    readonly property bool highlighted: activeFocus || hover.hovered

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.activated()
    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.activated()
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }
}
