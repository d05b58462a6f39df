import QtQuick
import TarvoTV
import TarvoTV.Design

// The item context menu sheet: the item's name and one focusable row per
// action. Choosing a row asks the host to close the sheet, then runs the
// action. `item` and `rights` are maps (see ItemContextMenuModel).
FocusScope {
    id: root

    property alias item: menuModel.item
    property alias rights: menuModel.rights
    property alias hasCollectionRemoval: menuModel.hasCollectionRemoval
    readonly property alias actions: menuModel.actions
    // Desktop menus open at the last pointer press; elsewhere centred.
    readonly property bool anchored: FocusEnvironment.isDesktop && InputModeTracker.hasLastPointerDown
    readonly property point anchorPosition: InputModeTracker.lastPointerDownPosition

    signal closeRequested()
    // Removal from the collection is the host's: it confirms and removes.
    signal collectionRemovalRequested()

    width: Math.min(360, parent ? parent.width : 360)
    implicitHeight: column.implicitHeight + 16

    ItemContextMenuModel { id: menuModel }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: FocusTheme.surface
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: -8
            radius: 8
            color: "#66000000"
        }
    }

    Column {
        id: column
        y: 8
        width: parent.width

        Text {
            visible: text.length > 0
            x: 20
            width: parent.width - 40
            topPadding: 12
            bottomPadding: 8
            textFormat: Text.PlainText
            text: menuModel.item.name || ""
            font.pixelSize: 18
            font.weight: Font.Medium
            color: FocusTheme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Repeater {
            id: rows
            model: menuModel.actions
            delegate: FocusableButton {
                id: row
                required property var model
                required property int index
                objectName: "contextAction_" + model.kind
                semanticLabel: model.label
                width: column.width
                height: 44
                cornerRadius: 6
                autofocus: index === 0
                // Up and Down walk the rows and never leave the open menu.
                upAction: function() { if (row.index > 0) rows.itemAt(row.index - 1).forceActiveFocus() }
                downAction: function() { if (row.index + 1 < rows.count) rows.itemAt(row.index + 1).forceActiveFocus() }
                pressAction: function() {
                    if (row.model.kind === ItemContextMenuModel.RemoveFromCollection) {
                        root.collectionRemovalRequested()
                        return
                    }
                    root.closeRequested()
                    menuModel.run(row.model.kind)
                }
                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    SfSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: row.model.icon
                        size: 22
                        color: FocusTheme.onSurface
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: row.model.label
                        font.pixelSize: 16
                        color: FocusTheme.onSurface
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
