import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A programme's details: its time, episode, overview and kinds, and the
// actions Record (or Cancel Recording), Record Series for a series, the
// channel's favourite, Watch and Close. One action runs at a time; the
// focus starts on the action the model names (Watch for a programme on air).
FocusRestoringDialog {
    id: dialog
    property GuideProgramDialogState program

    Rectangle {
        objectName: "guideProgramDialogSurface"
        width: Math.max(300, Math.min(560, (dialog.parent ? dialog.parent.width : 600) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 8
            Text {
                objectName: "guideProgramDialogTitle"
                width: parent.width
                text: dialog.program ? dialog.program.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
            Text {
                text: dialog.program ? dialog.program.time : ""
                textFormat: Text.PlainText
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 15
            }
            Text {
                visible: text.length > 0
                width: parent.width
                text: dialog.program ? dialog.program.episode : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 15
            }
            Text {
                visible: text.length > 0
                width: parent.width
                text: dialog.program ? dialog.program.overview : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 6
                elide: Text.ElideRight
                color: Theme.withOpacity("white", 0.6)
                font.pixelSize: 13
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.program ? dialog.program.chips : []
                    delegate: Rectangle {
                        required property string modelData
                        width: chipLabel.implicitWidth + 16
                        height: 24
                        radius: 12
                        color: Theme.withOpacity("white", 0.12)
                        Text { id: chipLabel; anchors.centerIn: parent; text: parent.modelData; textFormat: Text.PlainText; color: "white"; font.pixelSize: 12 }
                    }
                }
            }
            Item { width: 1; height: 8 }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    id: actions
                    model: dialog.program ? dialog.program.actions : null
                    delegate: FocusableButton {
                        id: action
                        required property int index
                        required property var model
                        objectName: "guideProgramAction_" + model.kind
                        width: actionText.implicitWidth + 28
                        height: 42
                        cornerRadius: 8
                        autofocus: dialog.program && index === dialog.program.firstFocus
                        focus: autofocus
                        semanticLabel: model.label
                        Accessible.role: Accessible.Button
                        Accessible.name: model.label
                        opacity: model.enabled ? 1 : 0.4
                        KeyNavigation.right: index + 1 < actions.count ? actions.itemAt(index + 1) : null
                        KeyNavigation.left: index > 0 ? actions.itemAt(index - 1) : null
                        pressAction: action.model.enabled ? () => dialog.program.runAction(action.model.kind) : null
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: action.activeFocus ? Theme.colors.accent : Theme.withOpacity("white", 0.1)
                        }
                        Text {
                            id: actionText
                            anchors.centerIn: parent
                            text: action.model.label
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }
    }
}
