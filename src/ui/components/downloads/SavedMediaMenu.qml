import QtQuick
import TarvoTV
import TarvoTV.Design

// The small action menu of a downloads row or header (also a theme store
// entry's): a title, an optional message and one row per entry of `entries`
// (kind, icon, label, destructive). Choosing a row closes the menu, giving
// focus back, and then reports the entry's kind.
FocusRestoringDialog {
    id: menu
    property string title
    property string message
    property var entries: null
    signal chosen(int kind)

    property int chosenKind: -1
    onAboutToShow: chosenKind = -1
    // The first entry takes the focus at every opening, whichever rows the
    // entries kept from the last one.
    onOpened: if (rows.count > 0 && rows.itemAt(0)) rows.itemAt(0).forceActiveFocus()
    onClosed: if (chosenKind >= 0) menu.chosen(chosenKind)

    Rectangle {
        objectName: "savedMediaMenu"
        width: Math.min(340, (menu.parent ? menu.parent.width : 372) - 32)
        height: column.implicitHeight + 16
        radius: 8
        color: Theme.colors.surface
        Column {
            id: column
            y: 8
            width: parent.width
            Text {
                visible: menu.title.length > 0
                x: 20
                width: parent.width - 40
                topPadding: 10
                bottomPadding: 8
                textFormat: Text.PlainText
                text: menu.title
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 18
                font.weight: Font.Medium
                color: Theme.colors.onSurface
            }
            Text {
                visible: menu.message.length > 0
                x: 20
                width: parent.width - 40
                bottomPadding: 8
                textFormat: Text.PlainText
                text: menu.message
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font.pixelSize: 14
                color: Theme.withOpacity(Theme.colors.onSurface, 0.74)
            }
            Repeater {
                id: rows
                model: menu.entries
                delegate: FocusableButton {
                    id: entry
                    required property int index
                    required property int kind
                    required property string icon
                    required property string label
                    required property bool destructive
                    objectName: "savedMediaMenuAction_" + kind
                    width: column.width
                    height: 44
                    cornerRadius: 6
                    autofocus: index === 0
                    semanticLabel: label
                    Accessible.role: Accessible.MenuItem
                    upAction: () => { if (entry.index > 0) rows.itemAt(entry.index - 1).forceActiveFocus() }
                    downAction: () => { if (entry.index + 1 < rows.count) rows.itemAt(entry.index + 1).forceActiveFocus() }
                    pressAction: () => {
                        menu.chosenKind = entry.kind
                        menu.close()
                    }
                    HoverHandler { onHoveredChanged: if (hovered) entry.forceActiveFocus() }
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        ChromeIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: entry.icon
                            size: 22
                            color: entry.destructive ? Theme.semantic.statusRequested : Theme.colors.onSurface
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: entry.label
                            font.pixelSize: 16
                            color: entry.destructive ? Theme.semantic.statusRequested : Theme.colors.onSurface
                        }
                    }
                }
            }
        }
    }
}
