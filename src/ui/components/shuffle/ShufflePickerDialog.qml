import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The list dialog of the shuffle overlay's library and genre actions. Its
// rows come from the overlay's state; a row closes it with that row, Cancel,
// Back and a tap outside close it without one.
FocusRestoringDialog {
    id: dialog
    objectName: "shufflePickerDialog"
    property ShuffleOverlayState state: null
    property string title
    property string emptyText
    property bool chosen: false

    onAboutToShow: chosen = false
    onOpened: if (list.count === 0) cancelRow.forceActiveFocus()
    onClosed: if (!chosen && state) state.pickerClosed()

    function choose(index) {
        chosen = true
        if (state)
            state.pickerChosen(index)
        close()
    }

    Item {
        readonly property real available: dialog.parent ? dialog.parent.width - 48 : 440
        width: Math.max(340, Math.min(440, available))
        height: Math.min(panelColumn.implicitHeight + 40, dialog.parent ? dialog.parent.height - 64 : 600)
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
        }
        Column {
            id: panelColumn
            y: 20
            width: parent.width
            Text {
                x: 24; width: parent.width - 48
                textFormat: Text.PlainText
                text: dialog.title
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Item { width: 1; height: 12 }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
            Item { width: 1; height: 8 }
            Item {
                width: parent.width
                height: dialog.state && dialog.state.pickerLoading ? 64
                        : list.count === 0 ? emptyLabel.implicitHeight + 24 : Math.min(420, list.contentHeight)
                BusyIndicatorRing { anchors.centerIn: parent; size: 24; visible: dialog.state && dialog.state.pickerLoading }
                Text {
                    id: emptyLabel
                    objectName: "shufflePickerEmpty"
                    visible: dialog.state && !dialog.state.pickerLoading && list.count === 0
                    anchors.centerIn: parent
                    width: parent.width - 48
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: dialog.emptyText
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    font.pixelSize: 14
                }
                ListView {
                    id: list
                    objectName: "shufflePickerList"
                    anchors.fill: parent
                    clip: true
                    visible: count > 0
                    focus: true
                    keyNavigationEnabled: true
                    model: dialog.state && !dialog.state.pickerLoading ? dialog.state.pickerLabels : []
                    onCountChanged: if (count > 0) Qt.callLater(() => { if (list.itemAtIndex(0)) list.itemAtIndex(0).forceActiveFocus() })
                    delegate: FocusableDialogRow {
                        required property int index
                        required property string modelData
                        objectName: "shufflePickerRow_" + index
                        width: list.width
                        label: modelData
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData
                        action: () => dialog.choose(index)
                        KeyNavigation.down: index + 1 < list.count ? null : cancelRow
                    }
                }
            }
            Item { width: 1; height: 4 }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
            Item { width: 1; height: 4 }
            FocusableDialogRow {
                id: cancelRow
                objectName: "shufflePickerCancel"
                width: parent.width
                muted: true
                label: L10n.tr.cancel
                Accessible.role: Accessible.Button
                Accessible.name: label
                action: () => dialog.close()
                KeyNavigation.up: list.count > 0 ? list : null
            }
        }
    }
}
