import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A routable placeholder: the catalogue's "Still Watching?" centred, nothing else.
FocusScope {
    id: page
    objectName: "stillWatchingScreen"
    property var route
    focus: true

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        // A page without controls: the keys have nothing to frame.
        readonly property bool keysOnContent: true
        Text {
            anchors.centerIn: parent
            text: L10n.tr.stillWatching
            textFormat: Text.PlainText
            color: Theme.colors.onSurface
            font.pixelSize: 24
        }
    }
}
