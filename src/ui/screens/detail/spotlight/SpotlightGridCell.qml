import QtQuick
import TarvoTV
import TarvoTV.Design

// One cell of a spotlight section view's grid, of a fixed width: a poster
// (a round portrait for a person), its title and a line under it; a studio
// shows as the studio tile of the modern layout's studios tab.
FocusScope {
    id: cell
    property string cellTitle
    property string cellSubtitle
    property string cellImage
    property bool roundImage: false
    property bool studioTile: false
    property real aspectRatio: 2 / 3
    property bool canActivate: true
    property string accessibleText
    property bool focusExpansion: false
    readonly property bool active: activeFocus || hover.hovered
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    signal activated()

    height: studioTile ? studio.height : art.height + texts.height + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleText
    Accessible.focusable: true
    Accessible.onPressAction: if (cell.canActivate) cell.activated()
    scale: cell.active && cell.focusExpansion ? 1.05 : 1
    transformOrigin: Item.Top
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    Keys.onPressed: event => {
        if (cell.canActivate && DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat)
                cell.activated()
            event.accepted = true
        }
    }

    StudioTile {
        id: studio
        objectName: cell.studioTile ? "spotlightStudioTile" : ""
        visible: cell.studioTile
        width: cell.width
        height: cell.width / Math.max(0.1, cell.aspectRatio)
        name: cell.cellTitle
        logoUrl: cell.cellImage
        focused: cell.active
    }
    Rectangle {
        id: art
        objectName: "spotlightCellArt"
        visible: !cell.studioTile
        width: cell.roundImage ? Math.max(56, Math.min(90, cell.width - 20)) : cell.width
        height: cell.roundImage ? width : cell.width / Math.max(0.1, cell.aspectRatio)
        anchors.horizontalCenter: parent.horizontalCenter
        radius: cell.roundImage ? width / 2 : 10
        color: Theme.withOpacity("white", 0.08)
        border.width: cell.active ? 2 : 0
        border.color: cell.focusColor
        ArtworkImage {
            anchors.fill: parent
            anchors.margins: cell.active ? 2 : 0
            visible: cell.cellImage.length > 0
            source: cell.cellImage
            authorization: true
            cornerRadius: cell.roundImage ? width / 2 : 9
        }
    }
    Column {
        id: texts
        visible: !cell.studioTile
        anchors.top: art.bottom
        anchors.topMargin: 8
        width: cell.width
        Text {
            width: parent.width
            text: cell.cellTitle
            textFormat: Text.PlainText
            horizontalAlignment: cell.roundImage ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: cell.active && Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface
        }
        Text {
            visible: text.length > 0
            width: parent.width
            text: cell.cellSubtitle
            textFormat: Text.PlainText
            horizontalAlignment: cell.roundImage ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
        }
    }
    HoverHandler { id: hover; cursorShape: cell.canActivate ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler { enabled: cell.canActivate; onTapped: cell.activated() }
}
