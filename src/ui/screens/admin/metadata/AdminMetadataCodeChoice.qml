import QtQuick
import TarvoTV

// A code choice of the metadata editor: the pairs that have both a code and
// a name, the empty choice first and a stored code the list lacks kept as
// the last entry; a plain text field when no pair has both.
FocusScope {
    id: dropdown

    property string value
    property string emptyLabel
    property string label
    property var options: []
    signal changed(string code)

    implicitWidth: 360
    implicitHeight: 56
    activeFocusOnTab: false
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
        input.activeFocusOnTab: visible
        label: dropdown.label
        text: dropdown.value
        input.onTextEdited: dropdown.changed(input.text)
        input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(dropdown, 0.5, 150)
    }
    AdminMetadataCombo {
        anchors.fill: parent
        visible: !choices.textField
        activeFocusOnTab: visible
        focus: visible
        label: dropdown.label
        model: choices.choices
        textRole: "caption"
        currentIndex: choices.selectedIndex
        onChosen: index => dropdown.changed(choices.codeAt(index))
    }
}
