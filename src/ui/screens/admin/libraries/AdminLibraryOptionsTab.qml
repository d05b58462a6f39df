import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The editor's options: the rows the library's kind shows (switches in
// glass groups under their section headings, the language, country,
// refresh and embedded-subtitle choices, the season-zero name), each
// written into the options document, and Save Options.
Flickable {
    id: tab
    objectName: "adminLibraryOptionsTab"

    property AdminLibraryEditScreenModel editor: null
    readonly property LibraryOptionsForm form: editor ? editor.options : null
    readonly property color ink: FocusTheme.onSurface

    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 16
        y: 8
        width: Math.min(tab.width - 32, 760)

        Repeater {
            model: tab.form ? tab.form.rows : null
            delegate: Item {
                id: row
                required property int index
                required property int kind
                required property string key
                required property string title
                required property string subtitle
                required property string icon
                required property string hint
                required property bool grouped
                required property bool groupFirst
                required property bool groupLast
                required property int topGap
                required property bool on
                required property string text
                required property var choices
                required property int choiceIndex
                required property var codes

                width: column.width
                height: topGap + content.height

                // A glass group drawn row by row: the first and last rows
                // round its ends, a hairline parts the others.
                Item {
                    visible: row.grouped
                    y: row.topGap
                    width: parent.width
                    height: content.height
                    clip: true
                    Rectangle {
                        y: row.groupFirst ? 0 : -20
                        width: parent.width
                        height: parent.height + (row.groupFirst ? 0 : 20) + (row.groupLast ? 0 : 20)
                        radius: 18
                        color: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.55)
                        border.width: 0.5
                        border.color: Qt.rgba(tab.ink.r, tab.ink.g, tab.ink.b, 0.08)
                    }
                    Rectangle {
                        visible: !row.groupFirst
                        x: row.LayoutMirroring.enabled ? 0 : 16
                        width: parent.width - 16
                        height: 0.5
                        color: Qt.rgba(tab.ink.r, tab.ink.g, tab.ink.b, 0.1)
                    }
                }

                Item {
                    id: content
                    y: row.topGap
                    width: parent.width
                    height: row.kind === LibraryOptionsForm.Section || row.kind === LibraryOptionsForm.Label ? heading.implicitHeight
                          : row.kind === LibraryOptionsForm.Switch ? toggle.implicitHeight + (row.groupFirst ? 4 : 0) + (row.groupLast ? 4 : 0)
                          : row.kind === LibraryOptionsForm.Code ? 56
                          : row.kind === LibraryOptionsForm.Choice ? 56
                          : textField.implicitHeight

                    AdminSectionLabel {
                        id: heading
                        visible: row.kind === LibraryOptionsForm.Section || row.kind === LibraryOptionsForm.Label
                        title: row.title
                        icon: row.icon
                    }
                    AdminSwitchRow {
                        id: toggle
                        objectName: "adminLibraryOption_" + row.key
                        visible: row.kind === LibraryOptionsForm.Switch
                        y: row.groupFirst ? 4 : 0
                        width: parent.width
                        title: row.title
                        subtitle: row.subtitle
                        checked: row.on
                        onToggled: value => tab.form.setSwitch(row.key, value)
                    }
                    AdminCodeDropdown {
                        objectName: "adminLibraryOption_" + row.key
                        visible: row.kind === LibraryOptionsForm.Code
                        width: parent.width
                        label: row.title
                        emptyLabel: L10n.tr.adminLibDefault
                        value: row.text
                        options: row.codes
                        onChanged: code => tab.form.setText(row.key, code)
                    }
                    AdminLibraryChoice {
                        objectName: "adminLibraryOption_" + row.key
                        visible: row.kind === LibraryOptionsForm.Choice
                        width: parent.width
                        label: row.title
                        choices: row.choices
                        currentIndex: row.choiceIndex
                        onChosen: index => tab.form.choose(row.key, index)
                    }
                    AdminTextField {
                        id: textField
                        objectName: "adminLibraryOption_" + row.key
                        visible: row.kind === LibraryOptionsForm.Text
                        width: parent.width
                        input.activeFocusOnTab: visible
                        label: row.title
                        hint: row.hint
                        text: row.text
                        input.onTextEdited: tab.form.setText(row.key, input.text)
                    }
                }
            }
        }
        Item { width: 1; height: 24 }
        AdminSaveButton {
            id: saveButton
            objectName: "adminLibrarySaveOptions"
            width: parent.width
            label: L10n.tr.adminSaveOptions
            saving: tab.editor ? tab.editor.busy : false
            onPressed: tab.editor.saveOptions()
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(saveButton, 0.5, 150)
        }
    }
}
