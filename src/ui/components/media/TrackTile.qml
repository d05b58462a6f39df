import QtQuick
import TarvoTV
import TarvoTV.Design

// One row of a track list, 56 high: the number, on playlist rows a thumbnail
// with its played mark or progress, the title and the subtitle (the number,
// texts and "more" icon drawn by TrackRowItem). Select taps the row on
// release; held 500 ms (or the context-menu key, a long press, a right
// click) it asks for the row's actions. Up runs upAction when given; on a
// reorderable row Left and Right move the entry. The key rules live in
// TrackTileLogic; the texts come from the list's model.
TrackRowItem {
    id: root
    // Playlist rows: the thumbnail (an empty url shows the placeholder).
    property bool showThumbnail: false
    property string thumbnailUrl
    property bool thumbnailFitsInside: false
    property bool played: false
    property real playedPercentage: 0
    // 1-based place in the list; odd places get a faint ground.
    property int position: 1
    property int index: 0
    property int count: 0
    property bool reorderable: false
    property var upAction: null
    property var focusAction: null
    property var tapAction: null
    property var moveUpAction: null
    property var moveDownAction: null
    // function(event) returning true when the list used a key the row left
    // alone (moving to the next row).
    property var keyFallback: null
    signal actionsRequested()
    // The row's "more" icon (the list handles actionsRequested); never on TV.
    property bool showMore: false
    // A drag of a reorderable row ended: the index before which it lands,
    // counted before it was taken out.
    signal dropped(int dropIndex)
    readonly property bool dragging: reorderLoader.item ? reorderLoader.item.dragActive === true : false
    readonly property real dragOffset: dragging ? reorderLoader.item.dragY : 0

    activeFocusOnTab: true
    implicitHeight: 56
    height: 56
    z: dragging ? 2 : 0
    // A dragged row follows the pointer above its neighbours.
    contentShift: dragOffset

    numberFont.pixelSize: Theme.text.bodyMedium.size || 14
    titleFont.pixelSize: Theme.text.bodyLarge.size || 16
    subtitleFont.pixelSize: Theme.text.bodySmall.size || 12
    iconFont.family: Theme.iconFontFamily
    moreGlyph: !Theme.isTV && showMore ? Theme.iconText("more_vert") : ""
    leadingRoom: showThumbnail ? 72 + 12 : 0
    // On TV a reorderable row has arrows for a pointer (they take no focus);
    // elsewhere a drag handle.
    trailingRoom: !reorderable ? 0 : Theme.isTV ? 36 * 2 + 4 : 36

    function keepVisible() {
        Qt.callLater(() => { if (root && root.visible) FocusScroll.ensureVisible(root, 0.5, 180) })
    }

    FocusStateMixin { id: fstate }
    TrackTileLogic {
        id: logic
        hasUp: typeof root.upAction === "function"
        hasMoveUp: typeof root.moveUpAction === "function"
        hasMoveDown: typeof root.moveDownAction === "function"
        reorderable: root.reorderable
        mirrored: root.LayoutMirroring.enabled
        index: root.index
        count: root.count
        onUp: root.upAction()
        onMoveUp: i => root.moveUpAction(i)
        onMoveDown: i => root.moveDownAction(i)
        onKeepVisible: root.keepVisible()
        onActivated: if (typeof root.tapAction === "function") root.tapAction()
        onActionsRequested: root.actionsRequested()
    }

    onActiveFocusChanged: {
        if (!activeFocus)
            return
        keepVisible()
        if (typeof focusAction === "function")
            focusAction()
    }
    onTapped: if (typeof root.tapAction === "function") root.tapAction()
    onMoreTapped: root.actionsRequested()
    onHeld: logic.pointerLongPress()
    onSecondaryTapped: root.actionsRequested()
    Keys.onPressed: event => {
        event.accepted = logic.handleKey(event.key, DpadKeys.phaseOf(event, false))
            || (typeof root.keyFallback === "function" && root.keyFallback(event))
    }
    Keys.onReleased: event => { event.accepted = logic.handleKey(event.key, DpadKeys.phaseOf(event, true)) }

    // Under what the row draws.
    Rectangle {
        objectName: "trackTileFocusFrame"
        z: -1
        y: root.contentShift
        width: parent.width
        height: parent.height
        radius: 8
        color: root.active ? Theme.withOpacity(fstate.focusColor, 0.14)
                           : root.position % 2 === 1 ? Theme.withOpacity("white", 0.04) : "transparent"
        border.width: root.active ? FocusTheme.focusBorderWidth : 0
        border.color: Theme.withOpacity(fstate.focusColor, 0.85)
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    // The thumbnail and its marks are built only on rows that show them.
    Loader {
        active: root.showThumbnail
        anchors.left: parent.left
        anchors.leftMargin: 40
        y: root.contentShift
        width: 72
        height: parent.height
        sourceComponent: Item {
            Rectangle {
                id: thumb
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 40
                radius: 6
                clip: true
                color: Theme.withOpacity("white", 0.06)
                border.width: 1
                border.color: Theme.withOpacity("white", 0.12)
                ArtworkImage {
                    anchors.fill: parent
                    anchors.margins: 1
                    source: root.thumbnailUrl
                    authorization: true
                    cornerRadius: 5
                    fillMode: root.thumbnailFitsInside ? Image.PreserveAspectFit : Image.PreserveAspectCrop
                    errorView: Item {
                        SfSymbol { anchors.centerIn: parent; icon: "movie"; size: 16; color: Theme.withOpacity("white", 0.4) }
                    }
                }
                Rectangle {
                    visible: root.played
                    anchors { top: parent.top; right: parent.right; margins: 3 }
                    width: 14; height: 14; radius: 7
                    color: Theme.colors.accent
                    SfSymbol { anchors.centerIn: parent; icon: "check"; size: 10; color: "white" }
                }
                Rectangle {
                    visible: !root.played && root.playedPercentage > 0
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 3
                    color: Theme.withOpacity("black", 0.4)
                    Rectangle {
                        width: parent.width * Math.min(1, root.playedPercentage / 100)
                        height: parent.height
                        color: Theme.colors.accent
                    }
                }
            }
        }
    }

    // The reorder controls, before the "more" icon: on TV the move arrows,
    // elsewhere the drag handle; built only on reorderable rows.
    component PointerButton: Item {
        id: button
        property string icon
        property bool enabled: true
        signal clicked()
        width: 36
        height: 56
        opacity: enabled ? 1 : 0.3
        SfSymbol { anchors.centerIn: parent; icon: button.icon; size: 20; color: Theme.withOpacity("white", 0.8) }
        TapHandler { enabled: button.enabled; onTapped: button.clicked() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    Loader {
        id: reorderLoader
        active: root.reorderable
        anchors.right: parent.right
        anchors.rightMargin: 4 + (root.moreGlyph.length > 0 ? 36 + 4 : 0)
        y: root.contentShift
        width: root.trailingRoom
        height: parent.height
        sourceComponent: Theme.isTV ? moveArrows : dragHandle
    }
    Component {
        id: moveArrows
        Row {
            spacing: 4
            PointerButton {
                objectName: "trackMoveUp"
                // Each points outward, toward the side it stands at.
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                enabled: root.index > 0 && typeof root.moveUpAction === "function"
                onClicked: { root.moveUpAction(root.index); root.keepVisible() }
            }
            PointerButton {
                objectName: "trackMoveDown"
                icon: LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                enabled: root.index < root.count - 1 && typeof root.moveDownAction === "function"
                onClicked: { root.moveDownAction(root.index); root.keepVisible() }
            }
        }
    }
    Component {
        id: dragHandle
        Item {
            id: handle
            readonly property bool dragActive: dragHandler.active
            readonly property real dragY: dragHandler.translation.y
            objectName: "trackDragHandle"
            width: 36
            height: 56
            SfSymbol { anchors.centerIn: parent; icon: "drag_handle"; size: 20; color: Theme.withOpacity("white", 0.7) }
            HoverHandler { cursorShape: root.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
            DragHandler {
                id: dragHandler
                target: null
                xAxis.enabled: false
                onActiveChanged: if (!active) {
                    const drop = logic.dropIndex(translation.y, root.height)
                    if (drop !== root.index)
                        root.dropped(drop)
                }
            }
        }
    }
}
