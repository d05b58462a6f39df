import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// Shows, hides and reorders the entries of a button layout. On TV each row is
// one focus stop: select toggles, left and right move the entry within its
// group. Elsewhere the row's buttons and switch take focus and a click on the
// row toggles.
Column {
    id: list

    property alias layout: rowsModel.layout
    // [{ id, title, subtitle, icon, toggleable }] in built-in order.
    property alias entries: rowsModel.entries
    readonly property alias model: rowsModel
    readonly property bool tvMode: FocusEnvironment.isTV

    function rowItem(id) {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && item.entryId === id)
                return item
        }
        return null
    }

    width: parent ? parent.width : implicitWidth

    ButtonLayoutListModel {
        id: rowsModel
        onKeepInView: (id, towardsEnd) => {
            const item = list.rowItem(id)
            if (item)
                Qt.callLater(() => FocusScroll.ensureVisible(item, towardsEnd ? 1.0 : 0.0, 150))
        }
    }

    Repeater {
        id: rows
        model: rowsModel

        // Dragged by its handle on desktop and phone; on TV left and right move it.
        delegate: ReorderableRow {
            id: slot
            required property string entryId
            required property string title
            required property var subtitle
            required property var icon
            required property bool toggleable
            required property bool shown
            required property bool first
            required property bool last
            required property int index

            position: index
            rows: list
            width: list.width
            handleShown: rowsModel.reorderable && !list.tvMode
            holdToDrag: FocusEnvironment.isPhone
            handleName: title
            onDropped: (from, to) => rowsModel.drop(from, to)

            TvFocusHighlight {
                id: row
                readonly property string entryId: slot.entryId
                readonly property string title: slot.title
                readonly property var subtitle: slot.subtitle
                readonly property var icon: slot.icon
                readonly property bool toggleable: slot.toggleable
                readonly property bool shown: slot.shown
                readonly property bool first: slot.first
                readonly property bool last: slot.last
                readonly property int index: slot.index

                objectName: "buttonRow " + entryId
                width: parent.width
                activeFocusOnTab: list.tvMode

                function toggle() {
                    if (row.toggleable)
                        rowsModel.setShown(row.entryId, !row.shown)
                }

                Keys.onPressed: event => {
                    if (!list.tvMode)
                        return
                    if (DpadKeys.isSelectKey(event.key)) {
                        if (!event.isAutoRepeat)
                            row.toggle()
                        event.accepted = true
                    } else if (rowsModel.reorderable && DpadKeys.isLeftKey(event.key) && !row.first) {
                        rowsModel.moveUp(row.index)
                        event.accepted = true
                    } else if (rowsModel.reorderable && DpadKeys.isRightKey(event.key) && !row.last) {
                        rowsModel.moveDown(row.index)
                        event.accepted = true
                    }
                }

                SettingsTileRow {
                    id: tileRow
                    width: parent.width
                    icon: row.icon || ""
                    title: row.title
                    subtitle: row.subtitle || ""
                    focused: row.focusVisible
                    Row {
                        spacing: 6
                        RoundButton {
                            visible: rowsModel.reorderable
                            objectName: "moveUp " + row.entryId
                            contentItem: SfSymbol {
                                icon: "keyboard_arrow_up"
                                size: 20
                                color: parent.palette.buttonText
                                opacity: parent.enabled ? 1 : 0.35
                            }
                            enabled: !row.first
                            focusPolicy: list.tvMode ? Qt.NoFocus : Qt.StrongFocus
                            ToolTip.text: FocusEnvironment.text("moveUp", "Move up")
                            ToolTip.visible: hovered
                            onClicked: rowsModel.moveUp(row.index)
                        }
                        RoundButton {
                            visible: rowsModel.reorderable
                            objectName: "moveDown " + row.entryId
                            contentItem: SfSymbol {
                                icon: "keyboard_arrow_down"
                                size: 20
                                color: parent.palette.buttonText
                                opacity: parent.enabled ? 1 : 0.35
                            }
                            enabled: !row.last
                            focusPolicy: list.tvMode ? Qt.NoFocus : Qt.StrongFocus
                            ToolTip.text: FocusEnvironment.text("moveDown", "Move down")
                            ToolTip.visible: hovered
                            onClicked: rowsModel.moveDown(row.index)
                        }
                        SettingsSwitchKnob {
                            visible: row.toggleable
                            anchors.verticalCenter: parent.verticalCenter
                            checked: row.shown
                            focused: row.focusVisible
                        }
                        // A padlock: this entry always shows.
                        SfSymbol {
                            visible: !row.toggleable
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "lock"
                            size: 20
                            color: tileRow.textColor
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    enabled: !list.tvMode
                    onClicked: row.toggle()
                }
            }
        }
    }
}
