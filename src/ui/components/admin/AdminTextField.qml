import QtQuick
import QtQuick.Controls
import TarvoTV

// The filled text field of the administration forms: a floating accent
// label, a hint, a helper under it and an optional suffix.
FocusScope {
    id: field

    property string label
    property string hint: ""
    property string helper: ""
    property string suffixText: ""
    property string errorText: ""
    property alias text: input.text
    readonly property alias input: input
    signal accepted()

    implicitWidth: 360
    implicitHeight: box.height + (below.visible ? below.implicitHeight + 4 : 0)
    Accessible.role: Accessible.EditableText
    Accessible.name: label

    Rectangle {
        id: box
        width: parent.width
        height: 56
        radius: FocusTheme.cornerRadius(14)
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
        border.width: 1
        border.color: field.errorText !== "" ? "#e5484d"
                      : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
        // The field's frame while it has the keys.
        Rectangle {
            objectName: "adminFieldFocusFrame"
            anchors.fill: parent
            visible: input.activeFocus
            radius: parent.radius
            color: "transparent"
            border.width: 1.6
            border.color: field.errorText !== "" ? "#e5484d" : FocusTheme.accent
        }
        // The label and the input start at the reading side; the suffix
        // stands at the other end.
        Text {
            objectName: "adminFieldLabel"
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: 6
            textFormat: Text.PlainText
            text: field.label
            color: FocusTheme.accent
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        TextInput {
            id: input
            objectName: "adminTextInput"
            focus: true
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: 24
            width: parent.width - 32 - suffix.width
            color: FocusTheme.onSurface
            font.pixelSize: 15
            clip: true
            selectByMouse: true
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            onAccepted: field.accepted()
            Text {
                anchors.fill: parent
                visible: input.text === "" && field.hint !== ""
                textFormat: Text.PlainText
                text: field.hint
                color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.4)
                font: input.font
            }
        }
        Text {
            id: suffix
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 24
            textFormat: Text.PlainText
            text: field.suffixText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.55)
            font.pixelSize: 15
        }
    }
    Text {
        id: below
        anchors.top: box.bottom
        anchors.topMargin: 4
        x: 16
        width: parent.width - 32
        visible: text !== ""
        textFormat: Text.PlainText
        text: field.errorText !== "" ? field.errorText : field.helper
        color: field.errorText !== "" ? "#e5484d" : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.55)
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
