import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The add/edit dialog of a custom home row: where its items come from, how
// they are sorted and its name. Save asks the companion plugin once for the
// row's items and stores the row only when some come back; a failed check
// names the list's address and why. Back asks before leaving.
Popup {
    id: dialog
    objectName: "customRowDialog"

    property Item restoreTo: null
    signal finished(bool saved)

    function openFor(id) {
        editor.begin(id)
        const window = dialog.parent ? dialog.parent.Window.window : null
        restoreTo = window ? window.activeFocusItem : null
        open()
        Qt.callLater(() => sourceBox.forceActiveFocus())
    }
    function dismiss(saved) {
        close()
        finished(saved)
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (FocusEnvironment.isTV ? 24 : (parent.height - height) / 2) : 0
    width: Math.min(500 + 48, parent ? parent.width - 80 : 548)
    height: Math.min(form.implicitHeight + 48, parent ? parent.height - 48 - (FocusEnvironment.isTV && nameField.keyboardOpen ? 256 : 0) : 700)
    padding: 24
    Overlay.modal: Rectangle { color: Theme.withOpacity(Theme.colors.scrim, 0.6) }
    onClosed: if (restoreTo && restoreTo.visible) restoreTo.forceActiveFocus()

    CustomRowEditor {
        id: editor
        onSaved: dialog.dismiss(true)
        onValidationFailed: (address, details) => failure.show(address, details)
    }

    background: Rectangle { radius: 16; color: "#2A2A2E" }
    contentItem: FocusScope {
        objectName: "customRowDialogBody"
        focus: true
        // A popup sits on the window's overlay, outside the mirrored page:
        // it mirrors its content itself.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text
        Keys.onPressed: event => {
            if (DpadKeys.isBackKey(event.key) || event.key === Qt.Key_Escape) {
                if (!editor.saving)
                    discard.open()
                event.accepted = true
            }
        }
        Flickable {
            id: scroller
            anchors.fill: parent
            contentHeight: form.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            enabled: !editor.saving
            Column {
                id: form
                width: scroller.width
                spacing: 6
                Label {
                    id: heading
                    textFormat: Text.PlainText
                    text: editor.editing ? "Edit Custom Home Row" : "Add Custom Home Row"
                    color: "white"
                    font.pixelSize: 20
                    font.bold: true
                    bottomPadding: 10
                }
                component FieldLabel: Label {
                    textFormat: Text.PlainText
                    color: "grey"
                    font.pixelSize: 12
                    topPadding: 6
                }
                component Chooser: ComboBox {
                    width: form.width
                    textRole: "label"
                    valueRole: "value"
                    font.pixelSize: 14
                    Accessible.name: displayText
                    onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 200)
                    FocusRing {
                        anchors.fill: parent
                        anchors.margins: -3
                        focused: parent.activeFocus
                        radius: 8
                        ringColor: Theme.colors.accent
                    }
                }
                component Warning: Label {
                    width: form.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: "orange"
                    font.pixelSize: 11
                    font.bold: true
                }

                FieldLabel { text: "Source" }
                Chooser {
                    id: sourceBox
                    objectName: "customRowSource"
                    model: [{ value: "tmdb", label: "TMDB" }, { value: "letterboxd", label: "Letterboxd" },
                            { value: "mdblist", label: "MDBList" }]
                    currentIndex: Math.max(0, ["tmdb", "letterboxd", "mdblist"].indexOf(editor.source))
                    onActivated: editor.source = currentValue
                }
                FieldLabel { text: "Type"; visible: editor.typeOptions.length > 0 }
                Chooser {
                    objectName: "customRowType"
                    visible: editor.typeOptions.length > 0
                    model: editor.typeOptions
                    currentIndex: Math.max(0, editor.typeOptions.findIndex(o => o.value === editor.type))
                    onActivated: editor.type = currentValue
                }

                FieldLabel { text: "Letterboxd Username"; visible: editor.source === "letterboxd" }
                SettingsTextField {
                    objectName: "letterboxd_user_field"
                    visible: editor.source === "letterboxd"
                    width: form.width
                    hintText: "Username"
                    text: editor.letterboxdUser
                    onEdited: value => editor.letterboxdUser = value
                }
                FieldLabel {
                    visible: editor.source === "tmdb"
                    text: editor.type === "movie_collection" ? "TMDB Collection ID or URL" : "TMDB List ID or URL"
                }
                SettingsTextField {
                    objectName: "tmdb_id_field"
                    visible: editor.source === "tmdb"
                    width: form.width
                    hintText: "12345 OR https://www.themoviedb.org/" + (editor.type === "movie_collection" ? "collection" : "list") + "/12345"
                    text: editor.tmdbField
                    onEdited: value => editor.tmdbField = value
                }
                FieldLabel { visible: editor.source === "mdblist" && editor.type === "list_url"; text: "MDBList URL" }
                FieldLabel { visible: editor.source === "mdblist" && editor.type !== "list_url"; text: "MDBList Username" }
                SettingsTextField {
                    objectName: "mdblist_user_field"
                    visible: editor.source === "mdblist" && editor.type !== "list_url"
                    width: form.width
                    hintText: "Username"
                    text: editor.mdbListUser
                    onEdited: value => editor.mdbListUser = value
                }
                FieldLabel { visible: editor.source === "mdblist" && editor.type !== "list_url"; text: "List Name (slug)" }
                SettingsTextField {
                    objectName: "mdblist_list_field"
                    visible: editor.source === "mdblist"
                    width: form.width
                    hintText: editor.type === "list_url" ? "e.g. https://mdblist.com/lists/username/list-slug" : "list-name-slug"
                    text: editor.mdbListField
                    onEdited: value => editor.mdbListField = value
                }
                Warning {
                    objectName: "customRowWarning"
                    visible: text.length > 0
                    text: editor.warning
                }

                FieldLabel { text: "Sort By" }
                Chooser {
                    objectName: "customRowSortBy"
                    readonly property var values: ["none", "title", "popularity", "year", "rating", "shuffle"]
                    model: [{ value: "none", label: "Default (When Added)" }, { value: "title", label: "Film Name" },
                            { value: "popularity", label: "Film Popularity" }, { value: "year", label: "Release Date" },
                            { value: "rating", label: "Average Rating" }, { value: "shuffle", label: "Shuffle" }]
                    currentIndex: Math.max(0, values.indexOf(editor.sortBy))
                    onActivated: editor.sortBy = currentValue
                }
                FieldLabel { text: "Sort Order"; visible: editor.sortOrderOptions.length > 0 }
                Chooser {
                    objectName: "customRowSortOrder"
                    visible: editor.sortOrderOptions.length > 0
                    model: editor.sortOrderOptions
                    currentIndex: Math.max(0, editor.sortOrderOptions.findIndex(o => o.value === editor.sortOrder))
                    onActivated: editor.sortOrder = currentValue
                }
                Switch {
                    objectName: "custom_row_show_user_ratings"
                    visible: editor.source === "letterboxd"
                    text: "Show User Ratings?"
                    checked: editor.showUserRatings
                    onToggled: editor.showUserRatings = checked
                    Accessible.name: text
                }

                FieldLabel { text: "Home Row Custom Name" }
                SettingsTextField {
                    id: nameField
                    objectName: "custom_row_name_field"
                    width: form.width
                    hintText: "Enter row name..."
                    text: editor.name
                    onEdited: value => editor.name = value
                }

                Item { width: 1; height: 10 }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    visible: !editor.saving
                    ChromeButton {
                        id: cancelButton
                        objectName: "customRowCancel"
                        text: "Cancel"
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.right: saveButton
                        pressAction: () => dialog.dismiss(false)
                    }
                    ChromeButton {
                        id: saveButton
                        objectName: "customRowSave"
                        text: "Save"
                        filled: true
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.left: cancelButton
                        pressAction: () => editor.save()
                    }
                }
                BusyIndicator {
                    objectName: "customRowSaving"
                    anchors.right: parent.right
                    visible: editor.saving
                    running: visible
                    width: 20
                    height: 20
                }
            }
        }
    }

    // "Discard Changes?", asked on every back action.
    FocusRestoringDialog {
        id: discard
        objectName: "customRowDiscardDialog"
        onFinished: result => { if (result === true && dialog.opened) dialog.dismiss(false) }
        Rectangle {
            width: 340
            height: discardColumn.implicitHeight + 40
            radius: 16
            color: "#2A2A2E"
            Column {
                id: discardColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 14
                Label { textFormat: Text.PlainText; text: "Discard Changes?"; color: "white"; font.pixelSize: 18; font.bold: true }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "Unsaved changes, do you want to exit the wizard?"
                    color: "white"
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        id: noButton
                        objectName: "customRowDiscardNo"
                        text: "No"
                        minHeight: 40
                        fontSize: 14
                        focus: true
                        KeyNavigation.right: yesButton
                        pressAction: () => discard.closeWith(false)
                    }
                    ChromeButton {
                        id: yesButton
                        objectName: "customRowDiscardYes"
                        text: "Yes"
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.left: noButton
                        pressAction: () => discard.closeWith(true)
                    }
                }
            }
        }
    }

    // The check failed: what was asked for and why; nothing was stored.
    FocusRestoringDialog {
        id: failure
        objectName: "customRowValidationDialog"
        property string address
        property string details
        function show(address, details) {
            failure.address = address
            failure.details = details
            open()
        }
        Rectangle {
            width: 420
            height: failureColumn.implicitHeight + 40
            radius: 16
            color: "#2A2A2E"
            Column {
                id: failureColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "Warning: Custom Row Validation Failed"
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                }
                Label { textFormat: Text.PlainText; text: "Failed to fetch items from the custom row."; color: "white" }
                Label {
                    objectName: "customRowValidationAddress"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    textFormat: Text.PlainText
                    text: failure.address
                    font.bold: true
                    color: Theme.colors.accent
                }
                Label {
                    objectName: "customRowValidationDetails"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "Error details: " + failure.details
                    color: "white"
                }
                ChromeButton {
                    objectName: "customRowValidationOk"
                    anchors.right: parent.right
                    text: "OK"
                    minHeight: 40
                    fontSize: 14
                    focus: true
                    pressAction: () => failure.closeWith(true)
                }
            }
        }
    }
}
