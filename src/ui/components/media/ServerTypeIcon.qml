import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The mark of a media server kind ("jellyfin" or "emby") as one filled
// vector shape, its holes cut by sub-paths drawn the other way round. The
// colour follows the theme's "onSurface" unless given.
Item {
    id: root
    property string serverKind: "jellyfin"
    property real size: 24
    property var color: undefined
    readonly property color resolvedColor: color !== undefined && color !== null ? color : Theme.colors.onSurface
    readonly property bool emby: serverKind.toLowerCase() === "emby"

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Shape {
        id: mark
        objectName: "serverMark"
        // Jellyfin: a 256 square; Emby: scaled by size / 712.601, moved by 64
        // and scaled by 0.82 inside that.
        readonly property real unit: root.emby ? root.size / 712.601 : root.size / 256
        x: root.emby ? 64 * unit : 0
        y: root.emby ? 64 * unit : 0
        transform: Scale { xScale: (root.emby ? 0.82 : 1) * mark.unit; yScale: (root.emby ? 0.82 : 1) * mark.unit }
        ShapePath {
            fillColor: root.resolvedColor
            strokeWidth: -1
            fillRule: ShapePath.WindingFill
            PathSvg { path: root.emby ? BrandMarks.emby : BrandMarks.jellyfin }
        }
    }
}
