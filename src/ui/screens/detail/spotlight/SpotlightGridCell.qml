import QtQuick
import TarvoTV
import TarvoTV.Design

// One cell of a spotlight section view's grid, of a fixed width: a drawn
// item (the picture's ground, the focus border, the title and the line under
// it) over its poster (a round portrait for a person); a studio shows as the
// studio tile of the modern layout's studios tab.
SpotlightGridCellItem {
    id: cell
    property string cellImage
    property bool focusExpansion: false

    height: studioTile ? studio.height : implicitHeight
    textColor: Theme.colors.onSurface
    focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    neon: Theme.isNeonPulse
    imageShown: picture.status === Image.Ready
    scale: cell.active && cell.focusExpansion ? 1.05 : 1
    transformOrigin: Item.Top
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Loader {
        id: studio
        active: cell.studioTile
        visible: active
        width: cell.width
        height: active ? cell.width / Math.max(0.1, cell.aspectRatio) : 0
        sourceComponent: StudioTile {
            objectName: "spotlightStudioTile"
            name: cell.title
            logoUrl: cell.cellImage
            focused: cell.active
        }
    }
    ArtworkImage {
        id: picture
        objectName: "spotlightCellArt"
        z: -1
        visible: !cell.studioTile && cell.cellImage.length > 0
        x: cell.artRect.x + (cell.active ? 2 : 0)
        y: cell.artRect.y + (cell.active ? 2 : 0)
        width: Math.max(0, cell.artRect.width - (cell.active ? 4 : 0))
        height: Math.max(0, cell.artRect.height - (cell.active ? 4 : 0))
        source: cell.studioTile ? "" : cell.cellImage
        authorization: true
        cornerRadius: cell.roundImage ? width / 2 : 9
    }
}
