import QtQuick
import TarvoTV
import TarvoTV.Design

// The tracks tab of an album, a playlist or an audiobook: one row per
// track (at most 800 px wide for albums and playlists). Select plays the
// list from that track; a long press or the row's more button opens the
// track's sheet; a manageable playlist's rows move with Left and Right and
// by dragging. Up from the first row leaves the list through upAction.
// A collection's play list ("collection") shows its entries the same way:
// they move only in the custom order, Select plays the loaded entries from
// there, and the next page is asked as the focus nears the end.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool collection: false
    readonly property bool editable: !!page && (collection ? page.collection.reorderable : page.tracksEditable)
    property ItemDetailScreenModel screenModel: null
    property var upAction: null
    property var focusedAction: null
    property var revealAction: null
    // (index): opens the track's action sheet.
    property var actionsAction: null

    implicitHeight: column.height

    function enter() { root.focusRow(0) }
    function focusRow(i) {
        const row = rows.itemAt(Math.max(0, Math.min(i, rows.count - 1)))
        if (!row)
            return false
        row.tile.forceActiveFocus()
        return true
    }
    // The moved row keeps the focus in its new place.
    function moveTrack(from, to) {
        if (root.collection)
            root.page.collection.moveEntry(from, to)
        else
            root.page.moveTrack(from, to)
        Qt.callLater(() => root.focusRow(to))
    }

    Column {
        id: column
        objectName: "modernTrackList"
        // At the reading start (mirrored, at the right) when narrower than the tab.
        anchors.left: parent.left
        width: root.page && (root.collection || root.page.narrowTracks) ? Math.min(800, root.width) : root.width
        Repeater {
            id: rows
            model: root.page ? root.page.tracks : null
            delegate: Item {
                id: slot
                required property int index
                required property var model
                readonly property alias tile: tile
                width: column.width
                height: tile.height
                TrackTile {
                    id: tile
                    readonly property var model: slot.model
                    objectName: "track-" + model.entryKey
                    index: slot.index
                    width: column.width
                    number: model.trackNumber
                    title: model.trackTitle
                    subtitle: model.trackSubtitle
                    showThumbnail: root.collection || (!!root.page && root.page.isPlaylist)
                    thumbnailUrl: model.thumbnailUrl
                    thumbnailFitsInside: model.thumbnailFitsInside
                    played: model.played
                    playedPercentage: model.playedPercentage
                    position: slot.index + 1
                    count: rows.count
                    reorderable: root.editable
                    upAction: slot.index === 0 ? function() { if (typeof root.upAction === "function") root.upAction() } : null
                    moveUpAction: root.editable ? function(i) { root.moveTrack(i, i - 1) } : null
                    moveDownAction: root.editable ? function(i) { root.moveTrack(i, i + 1) } : null
                    tapAction: function() {
                        if (!root.screenModel)
                            return
                        if (root.collection)
                            root.screenModel.playCollectionEntry(tile.index)
                        else
                            root.screenModel.playTrack(tile.index)
                    }
                    focusAction: function() {
                        if (root.collection && tile.index >= rows.count - 5)
                            root.page.collection.loadMoreEntries()
                        if (typeof root.revealAction === "function")
                            root.revealAction(tile, 0.5)
                        if (typeof root.focusedAction === "function")
                            root.focusedAction(tile.model.itemId)
                    }
                    showMore: !root.collection
                    onActionsRequested: if (!root.collection && typeof root.actionsAction === "function") root.actionsAction(tile.index)
                    onDropped: (dropIndex) => {
                        const from = tile.index
                        if (root.collection)
                            root.page.collection.dropEntry(from, dropIndex)
                        else
                            root.page.dropTrack(from, dropIndex)
                        Qt.callLater(() => root.focusRow(from < dropIndex ? dropIndex - 1 : dropIndex))
                    }
                    keyFallback: function(event) {
                        if (DpadKeys.isDownKey(event.key))
                            return root.focusRow(tile.index + 1) || true
                        return DpadKeys.isUpKey(event.key) && tile.index > 0 && root.focusRow(tile.index - 1)
                    }
                }
            }
        }
    }
}
