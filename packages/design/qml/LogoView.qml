import QtQuick
import Qt5Compat.GraphicalEffects
import TarvoTV.Design

// An item's logo fitted inside maxWidth x maxHeight over a soft shadow of itself; takes no
// space without a source.
Item {
    id: root
    property string source
    property real maxWidth: 300
    property real maxHeight: 100
    readonly property bool hasSource: source !== ""

    implicitWidth: hasSource ? maxWidth : 0
    implicitHeight: hasSource ? maxHeight : 0
    visible: hasSource

    Image {
        id: logo
        anchors.fill: parent
        source: root.hasSource ? root.source : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        visible: status === Image.Ready
    }
    // The shadow is built once the logo has loaded (a blur builds its shaders
    // as it is made), and only where it can be drawn.
    Loader {
        anchors.fill: parent
        z: -1
        active: logo.status === Image.Ready && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: Item {
            ColorOverlay { id: tinted; anchors.fill: parent; source: logo; color: Theme.withOpacity(Theme.colors.scrim, 0.6); visible: false }
            GaussianBlur { anchors.fill: parent; source: tinted; radius: 9; samples: 19 }
        }
    }
}
