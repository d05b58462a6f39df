import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n
import TarvoTV.TvTextField

// The add to collection or add to playlist dialog: the create row (which has
// the focus from the start, also while the list loads), the server's
// collections or playlists, and Cancel. The create row opens a second
// dialog above this one for the new name. What a row or a create does is
// the model's; it asks for the close with its result.
FocusRestoringDialog {
    id: dialog
    property AddToListDialogModel model: null
    readonly property alias createDialog: createDialog

    onOpened: Qt.callLater(() => createRow.forceActiveFocus())
    onFinished: result => { if (model) model.dismissed(result) }
    Connections {
        target: dialog.model
        function onCloseRequested(result) {
            createDialog.close()
            dialog.closeWith(result)
        }
    }

    // Up and Down walk the rows in order: create, the entries, cancel.
    function focusEntry(index) {
        if (index < 0) {
            createRow.forceActiveFocus()
            return
        }
        if (index >= entryList.count) {
            cancelRow.forceActiveFocus()
            return
        }
        entryList.currentIndex = index
        entryList.positionViewAtIndex(index, ListView.Contain)
        const row = entryList.itemAtIndex(index)
        if (row)
            row.forceActiveFocus()
    }

    Item {
        id: panel
        objectName: "addToListDialog"
        width: Math.max(Math.min(440, (dialog.parent ? dialog.parent.width : 440) - 80), Math.min(340, dialog.parent ? dialog.parent.width : 340))
        height: column.implicitHeight

        GlassSurface {
            anchors.fill: parent
            visible: Theme.isGlass
            radius: 20
            color: "transparent"
        }
        Rectangle {
            anchors.fill: parent
            visible: !Theme.isGlass
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
        }

        Column {
            id: column
            width: parent.width
            topPadding: 20
            bottomPadding: 8
            Text {
                x: 20
                width: parent.width - 40
                text: dialog.model ? dialog.model.title : ""
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Item { width: 1; height: 12 }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            FocusableDialogRow {
                id: createRow
                objectName: "listDialogCreate"
                icon: "add"
                label: dialog.model ? dialog.model.createRowLabel : ""
                autofocus: true
                Accessible.role: Accessible.Button
                Accessible.name: label
                action: () => createDialog.openFresh()
                Keys.onDownPressed: dialog.focusEntry(0)
            }
            BusyIndicatorRing {
                objectName: "listDialogLoading"
                visible: dialog.model ? dialog.model.loading : true
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28; height: 28
            }
            Text {
                objectName: "listDialogEmpty"
                visible: dialog.model ? !dialog.model.loading && entryList.count === 0 : false
                x: 24
                width: parent.width - 48
                topPadding: 8
                bottomPadding: 8
                text: dialog.model ? dialog.model.emptyText : ""
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                font.pixelSize: 15
            }
            ListView {
                id: entryList
                objectName: "listDialogEntries"
                visible: count > 0
                width: parent.width
                height: Math.min(contentHeight, 400)
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.model ? dialog.model.entries : null
                delegate: FocusableDialogRow {
                    id: entryRow
                    required property int index
                    required property string name
                    objectName: "listDialogEntry_" + index
                    width: entryList.width
                    icon: dialog.model ? dialog.model.entryIcon : ""
                    label: name
                    Accessible.role: Accessible.Button
                    Accessible.name: name
                    action: () => dialog.model.add(entryRow.index)
                    Keys.onUpPressed: dialog.focusEntry(entryRow.index - 1)
                    Keys.onDownPressed: dialog.focusEntry(entryRow.index + 1)
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            FocusableDialogRow {
                id: cancelRow
                objectName: "listDialogCancel"
                label: L10n.tr.cancel
                muted: true
                Accessible.role: Accessible.Button
                Accessible.name: label
                action: () => dialog.closeWith(undefined)
                Keys.onUpPressed: dialog.focusEntry(entryList.count - 1)
            }
        }
    }

    // The name of the new collection or playlist, above the list dialog.
    FocusRestoringDialog {
        id: createDialog
        objectName: "listCreateDialog"
        readonly property bool tv: Theme.isTV
        readonly property string name: tv ? tvField.text : plainField.text

        function openFresh() {
            plainField.text = ""
            tvField.text = ""
            open()
        }
        // The create dialog closes first; the request runs afterwards.
        function confirm() {
            const name = createDialog.name
            createDialog.close()
            if (dialog.model)
                dialog.model.create(name)
        }
        onOpened: Qt.callLater(() => nameBox.forceActiveFocus())

        Rectangle {
            objectName: "listCreatePanel"
            width: Math.max(Math.min(440, (createDialog.parent ? createDialog.parent.width : 440) - 32), Math.min(320, createDialog.parent ? createDialog.parent.width : 320))
            height: createColumn.implicitHeight + 48
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
            Column {
                id: createColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    text: dialog.model ? dialog.model.createTitle : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                FocusScope {
                    id: nameBox
                    objectName: "listCreateName"
                    width: parent.width
                    height: createDialog.tv ? tvField.implicitHeight : plainField.implicitHeight
                    Accessible.role: Accessible.EditableText
                    Accessible.name: dialog.model ? dialog.model.nameHint : ""
                    onActiveFocusChanged: if (activeFocus && !createDialog.tv) plainField.forceActiveFocus()
                    Keys.onPressed: event => {
                        if (!createDialog.tv)
                            return
                        if (DpadKeys.isDownKey(event.key)) {
                            createButton.forceActiveFocus()
                            event.accepted = true
                        } else if (DpadKeys.isActivateKey(event) && !event.isAutoRepeat) {
                            tvField.openKeyboard()
                            event.accepted = true
                        }
                    }
                    TextField {
                        id: plainField
                        objectName: "listCreateNameField"
                        visible: !createDialog.tv
                        width: parent.width
                        placeholderText: dialog.model ? dialog.model.nameHint : ""
                        color: Theme.colors.onSurface
                        placeholderTextColor: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                        Accessible.name: placeholderText
                        background: Rectangle {
                            radius: 8
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                            FocusRing {
                                anchors.fill: parent
                                focused: plainField.activeFocus
                                radius: 8
                                ringColor: Theme.colors.accent
                            }
                        }
                        onAccepted: createDialog.confirm()
                        Keys.onDownPressed: createButton.forceActiveFocus()
                    }
                    CustomTVTextField {
                        id: tvField
                        visible: createDialog.tv
                        width: parent.width
                        isFocused: nameBox.activeFocus
                        hintText: dialog.model ? dialog.model.nameHint : ""
                        textColor: Theme.colors.onSurface
                        hintColor: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                        borderRadius: 8
                        fillColor: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                        borderColor: "transparent"
                        focusedBorderColor: Theme.colors.accent
                        hostedInDialog: true
                        preferSystemIme: dialog.model && dialog.model.kind === AddToListDialogModel.Playlist
                                         ? FocusEnvironment.preferSystemImeKeyboard : false
                        onSubmitted: if (dialog.model && dialog.model.kind === AddToListDialogModel.Collection) createDialog.confirm()
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        id: cancelButton
                        objectName: "listCreateCancel"
                        text: L10n.tr.cancel
                        minHeight: 44
                        fontSize: 15
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        KeyNavigation.right: createButton
                        KeyNavigation.up: nameBox
                        pressAction: () => createDialog.close()
                    }
                    ChromeButton {
                        id: createButton
                        objectName: "listCreateConfirm"
                        text: dialog.model ? dialog.model.createLabel : ""
                        filled: true
                        minHeight: 44
                        fontSize: 15
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        KeyNavigation.left: cancelButton
                        KeyNavigation.up: nameBox
                        pressAction: () => createDialog.confirm()
                    }
                }
            }
        }
    }
}
