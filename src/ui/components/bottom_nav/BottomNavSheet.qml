import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The frame the hub and the libraries sheet rise in: a modal sheet floating
// above the dock and split bars, attached to the edge under the strip.
Popup {
    id: sheet
    property BottomNavTheme theme
    property int barStyle: BottomNavController.Dock
    property real barHeight: 76
    property real deviceBottomInset: 0
    default property alias body: holder.data
    readonly property bool strip: barStyle === BottomNavController.Strip
    readonly property real screenWidth: parent ? parent.width : 400
    readonly property real screenHeight: parent ? parent.height : 800

    modal: true
    focus: true
    padding: 0
    width: Math.min(560, screenWidth - (strip ? 0 : 24))
    x: (screenWidth - width) / 2
    height: Math.min(holder.childrenRect.height + (strip ? deviceBottomInset : 0),
                     screenHeight - 24 - (strip ? 0 : barHeight + 8))
    y: screenHeight - height - (strip ? 0 : barHeight + 8)
    closePolicy: Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Theme.withOpacity(Theme.colors.scrim, 0.5) }

    DialogFocusGuard {
        id: guard
        container: sheet.contentItem ? sheet.contentItem.parent : null
        textFieldKeepsBack: false
        onCloseRequested: sheet.close()
    }
    onAboutToShow: guard.opened()
    onClosed: guard.closed()

    background: BottomNavSurface {
        theme: sheet.theme
        radius: 28
        edgeAttached: sheet.strip
    }
    contentItem: FocusScope {
        Keys.onPressed: event => { event.accepted = guard.handleKey(event.key, event.isAutoRepeat ? 1 : 0) }
        Keys.onReleased: event => { event.accepted = guard.handleKey(event.key, 2) }
        Flickable {
            anchors.fill: parent
            contentHeight: holder.childrenRect.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Item { id: holder; width: parent.width }
        }
    }
}
