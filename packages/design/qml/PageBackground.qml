import QtQuick
import QtQuick.Window
import TarvoTV.Design

// A screen's background in the theme's background colour, for a screen that
// fills its window with nothing else below it (the page stack slides pages
// side by side). Where the window is cleared to this same opaque colour it
// draws nothing: the pixels would not change, and a window-sized fill is the
// largest single thing a software rasteriser draws in a frame. The glass
// themes lay their backdrop below the screens, so there it is always drawn,
// as is a translucent colour.
Item {
    id: root
    property color color: Theme.colors.background
    readonly property color windowColor: Window.window ? Window.window.color : "transparent"
    // Whether the fill is drawn (false where the window already shows it).
    readonly property bool drawn: fill.visible

    Rectangle {
        id: fill
        anchors.fill: parent
        color: root.color
        visible: Theme.isGlass || root.color.a < 1 || !Qt.colorEqual(root.windowColor, root.color)
    }
}
