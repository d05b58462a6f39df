import QtQuick
import QtQuick.Controls
import TarvoTV

// A text field of several lines, in the look of the administration fields.
// With `returnAccepts` Return (or Enter) gives `accepted()` and Shift+Return
// starts a new line.
FocusScope {
    id: field
    property string label
    property alias text: area.text
    readonly property alias input: area
    property int lines: 8
    property bool returnAccepts: false
    signal accepted()

    implicitWidth: 360
    implicitHeight: 30 + lines * 20
    Accessible.role: Accessible.EditableText
    Accessible.name: label

    function returnKey(event) {
        event.accepted = field.returnAccepts && !(event.modifiers & Qt.ShiftModifier)
        if (event.accepted)
            field.accepted()
    }

    Rectangle {
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(14)
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
        border.width: area.activeFocus ? 1.6 : 1
        border.color: area.activeFocus ? FocusTheme.accent
                      : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
    }
    Text {
        x: 16
        y: 6
        textFormat: Text.PlainText
        text: field.label
        color: FocusTheme.accent
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
    TextArea {
        id: area
        objectName: "adminTextArea"
        focus: true
        x: 4
        y: 18
        width: parent.width - 8
        height: parent.height - 22
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: FocusTheme.onSurface
        font.pixelSize: 15
        background: null
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        Keys.onReturnPressed: event => field.returnKey(event)
        Keys.onEnterPressed: event => field.returnKey(event)
        // Up and Down move the cursor; at the first or last line they leave.
        Keys.onUpPressed: event => { event.accepted = area.cursorRectangle.y > 2; if (event.accepted) area.cursorPosition = area.positionAt(area.cursorRectangle.x, area.cursorRectangle.y - 4) }
        Keys.onDownPressed: event => { event.accepted = area.cursorRectangle.y + area.cursorRectangle.height < area.contentHeight - 2; if (event.accepted) area.cursorPosition = area.positionAt(area.cursorRectangle.x, area.cursorRectangle.y + area.cursorRectangle.height + 4) }
    }
}
