import QtQuick
import QtQuick.Controls
import TarvoTV

// Choosing a code (a language, a country): a dropdown of the pairs that have
// both a code and a name, with the empty choice first and a stored code the
// server does not list kept as the last item; a plain text field when no
// pair has both.
FocusScope {
    id: dropdown

    property string value
    property string emptyLabel
    property string label
    // Pairs as two-element lists: [code, name]; either may be null.
    property var options: []
    signal changed(string code)

    implicitWidth: 360
    implicitHeight: 56
    Accessible.role: choices.textField ? Accessible.EditableText : Accessible.ComboBox
    Accessible.name: label

    AdminCodeChoices {
        id: choices
        value: dropdown.value
        emptyLabel: dropdown.emptyLabel
        options: dropdown.options
    }

    AdminTextField {
        anchors.fill: parent
        visible: choices.textField
        focus: visible
        label: dropdown.label
        text: dropdown.value
        input.onTextEdited: dropdown.changed(input.text)
    }
    ComboBox {
        id: combo
        objectName: "adminCodeCombo"
        anchors.fill: parent
        visible: !choices.textField
        focus: visible
        model: choices.choices
        textRole: "caption"
        valueRole: "code"
        currentIndex: choices.selectedIndex
        Accessible.role: Accessible.ComboBox
        Accessible.name: dropdown.label
        // Up and Down move on through the page (the popup, opened with
        // Enter, takes them): a move never changes the choice.
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: event => {
            if (combo.popup.visible || !(DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)))
                return
            const next = combo.nextItemInFocusChain(DpadKeys.isDownKey(event.key))
            if (next && next !== combo)
                next.forceActiveFocus()
            event.accepted = true
        }
        onActivated: index => dropdown.changed(choices.codeAt(index))
        background: Rectangle {
            objectName: "adminChoiceFocusFrame"
            radius: FocusTheme.cornerRadius(14)
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
            border.width: combo.activeFocus ? 1.6 : 1
            border.color: combo.activeFocus ? FocusTheme.accent
                          : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
            FocusRing { anchors.fill: parent; focused: combo.visualFocus; radius: 14 }
        }
        contentItem: Item {
            Text {
                x: 16
                y: 6
                textFormat: Text.PlainText
                text: dropdown.label
                color: FocusTheme.accent
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            Text {
                x: 16
                y: 24
                width: parent.width - 32
                textFormat: Text.PlainText
                text: combo.displayText
                color: FocusTheme.onSurface
                font.pixelSize: 15
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
