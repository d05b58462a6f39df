import QtQuick
import TarvoTV
import TarvoTV.Design

// The actions behind the nouveau hero's More button: one tile per action,
// the first focused; choosing one closes the dialog (the focus goes back to
// More) and then reports its action.
FocusRestoringDialog {
    id: dialog
    property var entries: null
    property bool phone: false
    property real actionScale: 1
    readonly property real a: actionScale
    signal chosen(int action)

    // The chosen entry's action; -1 while none is chosen.
    property int chosenAction: -1
    barrierColor: Qt.rgba(0, 0, 0, 0.56)
    onAboutToShow: chosenAction = -1
    onOpened: if (tiles.count > 0 && tiles.itemAt(0)) tiles.itemAt(0).forceActiveFocus()
    onClosed: if (chosenAction >= 0) dialog.chosen(chosenAction)

    Rectangle {
        objectName: "nouveauOverflowDialog"
        readonly property real screenWidth: dialog.parent ? dialog.parent.width : 1280
        readonly property real edge: dialog.phone ? 20 : 48 * dialog.a
        readonly property real inset: dialog.phone ? 10 : 12 * dialog.a
        width: dialog.phone ? Math.min(420, screenWidth - 2 * edge)
                            : Math.max(320 * dialog.a, Math.min(440 * dialog.a, screenWidth - 2 * edge))
        height: column.implicitHeight + 2 * inset
        radius: dialog.phone ? 20 : 22 * dialog.a
        color: "#17181A"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)

        Column {
            id: column
            x: parent.inset
            y: parent.inset
            width: parent.width - 2 * parent.inset
            Repeater {
                id: tiles
                model: dialog.entries
                delegate: FocusScope {
                    id: tile
                    required property int index
                    required property var model
                    readonly property bool lit: activeFocus || (pointer.containsMouse && InputModeTracker.pointerIsLive)
                    readonly property color tint: model.lit && Qt.color(model.litColor).a > 0 ? model.litColor : "white"
                    objectName: "nouveauOverflowAction_" + model.key
                    width: column.width
                    height: Math.max(dialog.phone ? 56 : 58 * dialog.a, row.implicitHeight + 2 * (dialog.phone ? 12 : 13 * dialog.a))
                            + 2 * (dialog.phone ? 2 : 2 * dialog.a)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: model.label
                    Accessible.focusable: true
                    Accessible.onPressAction: tile.choose()
                    function choose() {
                        dialog.chosenAction = tile.model.action
                        dialog.close()
                    }
                    Keys.onPressed: (event) => {
                        if (DpadKeys.isActivateKey(event)) {
                            if (!event.isAutoRepeat)
                                tile.choose()
                            event.accepted = true
                        } else if (DpadKeys.isUpKey(event.key)) {
                            event.accepted = tile.index > 0
                            if (event.accepted)
                                tiles.itemAt(tile.index - 1).forceActiveFocus()
                        } else if (DpadKeys.isDownKey(event.key)) {
                            event.accepted = tile.index + 1 < tiles.count
                            if (event.accepted)
                                tiles.itemAt(tile.index + 1).forceActiveFocus()
                        } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: dialog.phone ? 2 : 2 * dialog.a
                        anchors.bottomMargin: anchors.topMargin
                        radius: 12 * (dialog.phone ? 1 : dialog.a)
                        color: tile.lit ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                        Row {
                            id: row
                            x: dialog.phone ? 16 : 18 * dialog.a
                            width: parent.width - 2 * x
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: dialog.phone ? 13 : 14 * dialog.a
                            SfSymbol {
                                id: tileIcon
                                anchors.verticalCenter: parent.verticalCenter
                                icon: tile.model.icon
                                size: dialog.phone ? 21 : 23 * dialog.a
                                color: tile.tint
                            }
                            Text {
                                objectName: "nouveauOverflowLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                width: row.width - tileIcon.width - row.spacing
                                text: tile.model.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 15 * (dialog.phone ? 1 : dialog.a)
                                font.weight: Font.DemiBold
                                color: tile.tint
                            }
                        }
                    }
                    MouseArea {
                        id: pointer
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: tile.choose()
                    }
                }
            }
        }
    }
}
