import QtQuick
import TarvoTV

// The focus wrapper of every settings tile: knows whether focus lies inside,
// shows the focused look only for key input (never for the mouse), keeps the
// focused tile in view and dims a disabled tile, which cannot take focus.
FocusScope {
    id: root

    default property alias content: holder.data
    property bool tileEnabled: true
    property real outerPadding: 0
    // What the tile's content draws its focused look from.
    readonly property bool focusVisible: activeFocus && InputModeTracker.keyboardMode

    enabled: tileEnabled
    opacity: tileEnabled ? 1.0 : 0.45
    activeFocusOnTab: tileEnabled
    width: parent ? parent.width : implicitWidth
    implicitWidth: holder.implicitWidth + 2 * outerPadding
    implicitHeight: holder.implicitHeight + 2 * outerPadding

    // Where in the view a focused tile is kept (0 top, 1 bottom).
    property real scrollAlignment: 0.9
    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => FocusScroll.ensureVisible(root, root.scrollAlignment, 120))

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.outerPadding
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }
}
