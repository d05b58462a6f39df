import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A choice among labelled values: one button per option in the given order,
// then Cancel. `chosen` gives the option's value, or null for Cancel or a
// dialog closed any other way.
FocusRestoringDialog {
    id: dialog

    property string title
    // [{label, value}, ...]
    property var options: []
    signal chosen(var value)

    onOpened: Qt.callLater(() => { if (buttons.count > 0 && buttons.itemAt(0)) buttons.itemAt(0).forceActiveFocus(); else cancelButton.forceActiveFocus() })
    onFinished: result => dialog.chosen(result === undefined ? null : result)

    Rectangle {
        objectName: dialog.objectName
        width: Math.max(280, Math.min(420, (dialog.parent ? dialog.parent.width : 452) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 8
            Text {
                width: parent.width
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                bottomPadding: 8
            }
            Repeater {
                id: buttons
                model: dialog.options
                delegate: ChoiceButton {
                    required property var modelData
                    required property int index
                    objectName: dialog.objectName + "Option" + index
                    label: modelData.label
                    pressAction: () => dialog.closeWith(modelData.value)
                }
            }
            ChoiceButton {
                id: cancelButton
                objectName: dialog.objectName + "Cancel"
                label: L10n.tr.cancel
                pressAction: () => dialog.closeWith(undefined)
            }
        }
    }

    component ChoiceButton: FocusableButton {
        id: choice
        property string label
        width: parent ? parent.width : 200
        height: 44
        cornerRadius: 8
        semanticLabel: label
        Accessible.role: Accessible.Button
        Text {
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: Text.AlignVCenter
            text: choice.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 15
            color: Theme.colors.onSurface
        }
    }
}
