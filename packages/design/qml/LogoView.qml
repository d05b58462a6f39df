import QtQuick
import TarvoTV.Design

// An item's logo fitted inside maxWidth x maxHeight over a soft shadow of itself; takes no
// space without a source.
Item {
    id: root
    property string source
    property real maxWidth: 300
    property real maxHeight: 100
    // Where the fitted logo sits in its box (the centre by default).
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    readonly property bool hasSource: source !== ""
    // The logo's loading state (Image.Ready once it is shown).
    readonly property alias status: logo.status

    implicitWidth: hasSource ? maxWidth : 0
    implicitHeight: hasSource ? maxHeight : 0
    visible: hasSource

    Image {
        id: logo
        anchors.fill: parent
        source: root.hasSource ? root.source : ""
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        asynchronous: true
        visible: status === Image.Ready
    }
    // The shadow: the logo's shape blurred once into a layer, built once the
    // logo has loaded and only where it can be drawn. It is built between
    // frames: its two layers took a tenth of the UI thread's work of the
    // first frame of a page whose logo was at hand, and would hold that frame.
    Loader {
        anchors.fill: parent
        z: -1
        asynchronous: true
        active: logo.visible && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: SoftShadow {
            objectName: "logoShadow"
            source: logo
            color: Theme.withOpacity(Theme.colors.scrim, 0.6)
            sigma: 3
        }
    }
}
