import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The sheet of one track: its name and artists, then one focusable row per
// entry. Choosing a row closes the sheet, then runs the entry; Play and the
// moves are the page's (playing from the list, keeping the moved row in
// view), View Details opens the track's page.
FocusRestoringDialog {
    id: dialog
    objectName: "trackActionSheet"
    property alias screenModel: sheetModel.screenModel
    property alias editable: sheetModel.editable
    readonly property alias sheet: sheetModel
    // (to) => {}: the entry moved to row `to`.
    property var movedAction: null

    function showTrack(index) {
        if (sheetModel.showTrack(index))
            open()
    }

    TrackActionSheetModel {
        id: sheetModel
        onMoved: (to) => { if (typeof dialog.movedAction === "function") dialog.movedAction(to) }
    }

    Rectangle {
        // The popup is no item: its surface carries its name.
        objectName: "trackActionSheetSurface"
        width: Math.max(280, Math.min(380, (dialog.parent ? dialog.parent.width : 412) - 32))
        height: column.implicitHeight + 24
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
        Column {
            id: column
            y: 12
            width: parent.width
            Text {
                x: 20
                width: parent.width - 40
                topPadding: 8
                text: sheetModel.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            Text {
                x: 20
                width: parent.width - 40
                visible: text.length > 0
                bottomPadding: 8
                text: sheetModel.artists
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            Repeater {
                id: rows
                model: sheetModel.entries
                delegate: FocusableButton {
                    id: row
                    required property var model
                    required property int index
                    objectName: "trackSheet_" + model.entryKey
                    width: column.width
                    height: 44
                    cornerRadius: 6
                    autofocus: index === 0
                    semanticLabel: model.label
                    Accessible.role: Accessible.MenuItem
                    // Up and Down walk the rows and never leave the open sheet.
                    upAction: function() { if (row.index > 0) rows.itemAt(row.index - 1).forceActiveFocus() }
                    downAction: function() { if (row.index + 1 < rows.count) rows.itemAt(row.index + 1).forceActiveFocus() }
                    pressAction: function() {
                        const key = row.model.entryKey
                        dialog.close()
                        const route = sheetModel.run(key)
                        if (route)
                            AppRouter.push(route)
                    }
                    Row {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        SfSymbol {
                            visible: row.model.icon.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            icon: row.model.icon
                            size: 20
                            color: Theme.withOpacity(Theme.colors.onSurface, row.model.entryKey === "cancel" ? 0.5 : 0.85)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.model.label
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            color: Theme.withOpacity(Theme.colors.onSurface, row.model.entryKey === "cancel" ? 0.6 : 1)
                        }
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                        onHoveredChanged: if (hovered) row.forceActiveFocus()
                    }
                }
            }
        }
    }
}
