import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Custom Home Rows Wizard": add a row from a public list, and the saved
// rows with their switch, edit and delete. Select on a row switches it;
// the menu key (or E) edits it and Delete asks to delete it.
SettingsCategoryPage {
    id: screen
    objectName: "customRowsScreen"
    heading: "Custom Home Rows Wizard"
    initialItem: addTile

    CustomRowsModel { id: rows }
    CustomRowDialog { id: dialog }

    SettingsListTile {
        id: addTile
        objectName: "customRowAddTile"
        title: "Add a New Custom Home Row"
        subtitle: "Create a custom row from TMDB, Letterboxd, or MDBList."
        icon: "add"
        tapAction: () => dialog.openFor("")
    }
    SettingsSectionHeader {
        visible: rows.rows.length > 0
        title: "Saved Custom Home Rows"
    }
    // A delegate per row while the count stays: a switch keeps the focus.
    Repeater {
        model: rows.rows.length
        delegate: SettingsListTile {
            id: rowTile
            required property int index
            readonly property var modelData: rows.rows[index] || ({ id: "", name: "", subtitle: "", enabled: false })
            objectName: "customRow_" + index
            title: modelData.name
            subtitle: modelData.subtitle
            icon: "tune"
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: modelData.enabled
            tapAction: () => rows.toggle(rowTile.modelData.id, !rowTile.modelData.enabled)
            Keys.onMenuPressed: dialog.openFor(rowTile.modelData.id)
            Keys.onDeletePressed: deleteQuestion.ask(rowTile.modelData.id, rowTile.modelData.name)
            trailing: Component {
                Row {
                    spacing: 4
                    SettingsIconButton {
                        objectName: "customRowEdit_" + rowTile.index
                        glyph: "edit"
                        ink: rowTile.focusVisible && !FocusTheme.appleStyleActive ? FocusTheme.surface : FocusTheme.onSurface
                        accessibleName: "Edit " + rowTile.modelData.name
                        onClicked: dialog.openFor(rowTile.modelData.id)
                    }
                    SettingsIconButton {
                        glyph: "delete"
                        ink: "#E53935"
                        accessibleName: "Delete " + rowTile.modelData.name
                        onClicked: deleteQuestion.ask(rowTile.modelData.id, rowTile.modelData.name)
                    }
                    SettingsSwitchKnob {
                        anchors.verticalCenter: parent.verticalCenter
                        checked: rowTile.modelData.enabled
                        focused: rowTile.focusVisible
                    }
                }
            }
        }
    }

    FocusRestoringDialog {
        id: deleteQuestion
        objectName: "customRowDeleteDialog"
        property string rowId
        property string rowName
        function ask(id, name) {
            rowId = id
            rowName = name
            open()
        }
        onFinished: result => { if (result === true) rows.remove(rowId) }
        Rectangle {
            width: 360
            height: questionColumn.implicitHeight + 40
            radius: 16
            color: Theme.colors.surface
            Column {
                id: questionColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 16
                Label {
                    textFormat: Text.PlainText
                    text: "Delete Custom Row"
                    font.pixelSize: 18
                    font.bold: true
                    color: FocusTheme.onSurface
                }
                Label {
                    objectName: "customRowDeleteText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "Are you sure you want to delete \"" + deleteQuestion.rowName + "\"?"
                    color: FocusTheme.onSurface
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        id: keepButton
                        objectName: "customRowDeleteCancel"
                        text: "Cancel"
                        minHeight: 40
                        fontSize: 14
                        focus: true
                        KeyNavigation.right: deleteButton
                        pressAction: () => deleteQuestion.closeWith(false)
                    }
                    ChromeButton {
                        id: deleteButton
                        objectName: "customRowDeleteConfirm"
                        text: "Delete"
                        destructive: true
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.left: keepButton
                        pressAction: () => deleteQuestion.closeWith(true)
                    }
                }
            }
        }
    }
}
