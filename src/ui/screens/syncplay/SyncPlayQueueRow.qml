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
    // The row's actions in the page's look, the first one shown taking the keys.
    component QueueAction: MenuItem {
        id: entry
        height: visible ? implicitHeight : 0
        Accessible.role: Accessible.MenuItem
        Accessible.name: text
        background: Rectangle {
            implicitWidth: Theme.isTV ? 260 : 200
            implicitHeight: Theme.isTV ? 52 : 40
            radius: Theme.radius(8)
            color: entry.highlighted || entry.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.24) : "transparent"
            border.width: entry.activeFocus ? 1.5 : 0
            border.color: FocusEnvironment.focusColor
        }
        contentItem: Text {
            leftPadding: 4
            textFormat: Text.PlainText
            text: entry.text
            color: FocusTheme.onSurface
            font.pixelSize: Theme.isTV ? 18 : 14
            verticalAlignment: Text.AlignVCenter
        }
    }
    Menu {
        id: menu
        objectName: "syncPlayQueueRowMenu"
        margins: 8
        onOpened: Qt.callLater(() => {
            for (let i = 0; i < menu.count; ++i) {
                const entry = menu.itemAt(i)
                if (entry && entry.visible) {
                    entry.forceActiveFocus()
                    return
                }
            }
        })
        background: Rectangle {
            implicitWidth: Theme.isTV ? 260 : 200
            radius: Theme.radius(12)
            color: Theme.withOpacity(Theme.colors.surface, 0.98)
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        }
        QueueAction {
            visible: !row.current
            objectName: "syncPlayQueuePlayNow"
            text: L10n.tr.syncPlayPlayNow
            onTriggered: row.playRequested()
        }
        QueueAction {
            visible: row.canMoveUp
            objectName: "syncPlayQueueMoveUp"
            text: L10n.tr.trackActionMoveUp
            onTriggered: row.moveRequested(-1)
        }
        QueueAction {
            visible: row.canMoveDown
            objectName: "syncPlayQueueMoveDown"
            text: L10n.tr.trackActionMoveDown
            onTriggered: row.moveRequested(1)
        }
        QueueAction {
            objectName: "syncPlayQueueRemove"
            text: L10n.tr.remove
            onTriggered: row.removeRequested()
        }
    }
}
