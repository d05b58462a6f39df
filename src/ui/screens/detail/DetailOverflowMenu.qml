import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// "More Actions": the buttons that wait behind the spotlight row's More, one
// tile each in the row's order, the first focused. Choosing a tile (a tap,
// Select) closes the dialog with its action, a long press with its long
// press where the button has one; the opener runs it once the dialog has
// gone and the focus is back on the page.
StyledPlayerDialog {
    id: dialog
    property var entries: null
    // (action, held) => {}: what the opener runs after the dialog closed.
    signal chosen(int action, bool held)

    title: L10n.tr.spotlightMoreActions
    bodyHeight: list.contentHeight + 12
    onOpened: {
        list.currentIndex = 0
        if (list.currentItem)
            list.currentItem.forceActiveFocus()
    }
    onFinished: (result) => {
        if (result !== undefined)
            Qt.callLater(() => dialog.chosen(result.action, result.held))
    }

    ListView {
        id: list
        objectName: "detailOverflowMenuList"
        y: 6
        width: parent ? parent.width : 0
        height: parent ? parent.height - 12 : 0
        model: dialog.entries
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 150
        preferredHighlightBegin: height / 2 - 30
        preferredHighlightEnd: height / 2 + 30
        highlightRangeMode: ListView.ApplyRange
        delegate: Item {
            id: tile
            required property int index
            required property var model
            // The keys' tile is lit; the one under the pointer only shows a
            // faint fill, so the two never look alike.
            readonly property bool lit: activeFocus
            readonly property bool hovered: pointer.containsMouse && !activeFocus
            readonly property bool tv: Theme.isTV
            readonly property color iconColor: tile.lit ? (tile.tv ? Theme.readableOnFocusFill(Theme.colors.buttonFocused)
                                                                   : Theme.colors.accent)
                                                        : model.lit ? (Qt.color(model.litColor).a > 0 ? model.litColor
                                                                                                      : Theme.colors.accent)
                                                                    : Qt.rgba(1, 1, 1, 0.85)
            readonly property color labelColor: tile.lit && tile.tv ? Theme.readableOnFocusFill(Theme.colors.buttonFocused)
                                                                    : "white"
            objectName: "detailOverflowMenu_" + model.key
            width: ListView.view.width
            height: face.implicitHeight + 6
            activeFocusOnTab: true
            Accessible.role: Accessible.MenuItem
            Accessible.name: model.label
            Accessible.focusable: true
            Accessible.onPressAction: tile.choose(false)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index

            function choose(held) {
                if (held && tile.model.longPress.length === 0)
                    return
                dialog.closeWith({ action: tile.model.action, held: held })
            }
            Keys.onPressed: (event) => {
                if (DpadKeys.isActivateKey(event)) {
                    if (!event.isAutoRepeat)
                        tile.choose(false)
                    event.accepted = true
                } else if (DpadKeys.isUpKey(event.key)) {
                    if (tile.index > 0)
                        list.itemAtIndex(tile.index - 1).forceActiveFocus()
                    event.accepted = true
                } else if (DpadKeys.isDownKey(event.key)) {
                    if (tile.index + 1 < list.count)
                        list.itemAtIndex(tile.index + 1).forceActiveFocus()
                    event.accepted = true
                }
            }

            Rectangle {
                id: face
                objectName: "detailOverflowMenuFace"
                x: 16
                y: 3
                width: parent.width - 32
                implicitHeight: Math.max(24, label.implicitHeight) + 24
                height: implicitHeight
                radius: 10
                color: tile.lit ? (tile.tv ? Theme.colors.buttonFocused : Theme.withOpacity(Theme.colors.accent, 0.16))
                                : tile.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
                border.width: tile.lit ? 1.5 : 1
                border.color: tile.lit ? (tile.tv ? FocusEnvironment.focusColor : Theme.withOpacity(Theme.colors.accent, 0.6))
                                       : Qt.rgba(1, 1, 1, tile.hovered ? 0.25 : 0.15)
                Behavior on color { ColorAnimation { duration: 90; easing.type: Easing.OutCubic } }
                Behavior on border.color { ColorAnimation { duration: 90; easing.type: Easing.OutCubic } }
                Item {
                    id: iconBox
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    SfSymbol {
                        anchors.centerIn: parent
                        icon: tile.model.icon
                        size: 22
                        color: tile.iconColor
                    }
                }
                Text {
                    id: label
                    x: iconBox.x + iconBox.width + 14
                    width: parent.width - x - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.model.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.weight: tile.model.lit ? Font.DemiBold : Font.Medium
                    color: tile.labelColor
                }
            }
            MouseArea {
                id: pointer
                anchors.fill: face
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: tile.choose(false)
                onPressAndHold: tile.choose(true)
            }
        }
    }
}
