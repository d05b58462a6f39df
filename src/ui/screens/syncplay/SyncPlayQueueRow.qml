import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One entry of the group queue: a tap makes it the playing entry; its menu
// (the menu key or a long press) offers play now, move up, move down and remove.
DpadListTile {
    id: row
    property int rowIndex: 0
    property string itemId
    property bool current: false
    property bool canMoveUp: false
    property bool canMoveDown: false
    signal playRequested()
    signal moveRequested(int delta)
    signal removeRequested()

    objectName: "syncPlayQueueRow_" + rowIndex
    leadingIcon: current ? "play_circle" : "radio_button_unchecked"
    subtitle: itemId
    trailingIcon: "more_vert"
    tapAction: () => row.playRequested()
    longPressAction: () => row.openMenu()

    // The actions open under the row's trailing end, whichever way they are asked for.
    function openMenu() { menu.popup(row, Math.max(0, row.width - menu.width), row.height) }
    Accessible.role: Accessible.Button
    Accessible.name: title

    Keys.onMenuPressed: event => { row.openMenu(); event.accepted = true }
    MouseArea {
        anchors.right: parent.right
        width: 48
        height: parent.height
        onClicked: row.openMenu()
    }
    Menu {
        id: menu
        objectName: "syncPlayQueueRowMenu"
        MenuItem {
            visible: !row.current
            height: visible ? implicitHeight : 0
            objectName: "syncPlayQueuePlayNow"
            text: L10n.tr.syncPlayPlayNow
            onTriggered: row.playRequested()
        }
        MenuItem {
            visible: row.canMoveUp
            height: visible ? implicitHeight : 0
            objectName: "syncPlayQueueMoveUp"
            text: L10n.tr.trackActionMoveUp
            onTriggered: row.moveRequested(-1)
        }
        MenuItem {
            visible: row.canMoveDown
            height: visible ? implicitHeight : 0
            objectName: "syncPlayQueueMoveDown"
            text: L10n.tr.trackActionMoveDown
            onTriggered: row.moveRequested(1)
        }
        MenuItem {
            objectName: "syncPlayQueueRemove"
            text: L10n.tr.remove
            onTriggered: row.removeRequested()
        }
    }
}
