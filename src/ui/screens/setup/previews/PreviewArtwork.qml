import QtQuick
import TarvoTV
import TarvoTV.Design

// An item's picture cover-fitted (decoded 64 to 1024 wide), or a flat
// fill of onSurface at 0.1 without an address. Its corners are rounded as
// the rounded box it fills is (a clip alone cuts them square).
Item {
    id: root
    property string source
    property real cornerRadius: parent && parent.radius !== undefined ? parent.radius : 0
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    Rectangle {
        anchors.fill: parent
        visible: root.source.length === 0
        radius: root.cornerRadius
        color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
    }
    BoundedArtworkImage {
        anchors.fill: parent
        active: root.source.length > 0
        source: root.source
        cornerRadius: root.cornerRadius
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
    }
}
