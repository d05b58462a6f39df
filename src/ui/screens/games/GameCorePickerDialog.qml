import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// "Choose player": one option per backend and core offered for a game, the
// one in use marked. Up and Down move, Select chooses; Back dismisses.
AdaptiveAlertDialog {
    id: dialog
    property var rows: []
    signal chosen(int row)

    titleText: "Choose player"
    width: Math.min(parent ? parent.width - 48 : 400, 400)

    onOpened: {
        const at = rows.findIndex(r => r.selected)
        options.currentIndex = Math.max(0, at)
        options.forceActiveFocus()
    }

    body: ListView {
        id: options
        objectName: "gameCoreOptions"
        width: Math.min(360, dialog.availableWidth)
        implicitHeight: Math.min(contentHeight, 360)
        height: implicitHeight
        clip: true
        model: dialog.rows
        focus: true
        keyNavigationEnabled: true
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    dialog.choose(currentIndex)
                event.accepted = true
            }
        }
        delegate: Item {
            id: option
            required property var modelData
            required property int index
            readonly property bool lit: options.activeFocus && ListView.isCurrentItem
            width: options.width
            height: column.implicitHeight + 20
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checked: modelData.selected
            Accessible.focused: option.lit
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: option.lit ? Theme.withOpacity(FocusEnvironment.focusColor, 0.18) : "transparent"
                border.width: option.lit ? 2 : 0
                border.color: FocusEnvironment.focusColor
            }
            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                AdaptiveIcon {
                    icon: modelData.selected ? "radio_button_checked" : "radio_button_unchecked"
                    size: 22
                    color: modelData.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: column
                    width: option.width - 20 - 34
                    spacing: 2
                    Text { textFormat: Text.PlainText; text: modelData.label; color: Theme.colors.onSurface; font.pixelSize: 15 }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.detail
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        font.pixelSize: 12
                    }
                    Text {
                        width: parent.width
                        visible: modelData.warning.length > 0
                        textFormat: Text.PlainText
                        text: modelData.warning
                        wrapMode: Text.Wrap
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
                        font.pixelSize: 11
                        font.italic: true
                    }
                }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: dialog.choose(option.index) }
        }
    }

    function choose(row) {
        close()
        chosen(row)
    }
}
