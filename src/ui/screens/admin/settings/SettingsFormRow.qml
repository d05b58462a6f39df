import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One row of a server settings form, drawn by its kind; every edit goes to
// the form model, which writes it into the document.
FocusScope {
    id: row

    required property int index
    required property string rowId
    required property int kind
    required property int input
    required property string label
    required property string hint
    required property string helper
    required property string suffix
    required property string icon
    required property string text
    required property bool checked
    required property var choices
    required property int choiceIndex
    required property var entries
    required property int position
    required property int minimum
    required property int maximum
    required property bool invalid
    required property bool browserOpen
    required property int lines
    property SettingsFormModel form
    // Up or Down that the row's control does not use.
    signal leave(bool down)

    objectName: "adminSetting_" + rowId
    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    readonly property color ink: FocusTheme.onSurface
    readonly property color faint: Qt.rgba(ink.r, ink.g, ink.b, 0.6)

    Loader {
        id: loader
        width: parent.width
        focus: true
        sourceComponent: {
            switch (row.kind) {
            case SettingsFormModel.Section: return sectionRow
            case SettingsFormModel.Caption: return captionRow
            case SettingsFormModel.Switch: return switchRow
            case SettingsFormModel.Field: return fieldRow
            case SettingsFormModel.MultiLine: return multiLineRow
            case SettingsFormModel.Path: return pathRow
            case SettingsFormModel.Choice: return choiceRow
            case SettingsFormModel.Chips: return chipsRow
            case SettingsFormModel.List: return listRow
            case SettingsFormModel.Slider: return sliderRow
            }
            return null
        }
    }

    Component {
        id: sectionRow
        AdminSectionLabel { title: row.label; icon: row.icon }
    }
    Component {
        id: captionRow
        Text {
            topPadding: 8
            textFormat: Text.PlainText
            text: row.label
            color: row.ink
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }
    Component {
        id: switchRow
        AdminSwitchRow {
            objectName: "adminSettingSwitch_" + row.rowId
            focus: true
            title: row.label
            subtitle: row.helper
            checked: row.checked
            onToggled: value => row.form.setChecked(row.index, value)
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
        }
    }
    Component {
        id: fieldRow
        AdminTextField {
            objectName: "adminSettingField_" + row.rowId
            focus: true
            input.activeFocusOnTab: true
            label: row.label
            hint: row.hint
            helper: row.helper
            suffixText: row.suffix
            errorText: row.invalid ? L10n.tr.adminSettingsNotANumber : ""
            text: row.text
            input.echoMode: row.input === SettingsFormModel.Secret ? TextInput.Password : TextInput.Normal
            input.inputMethodHints: row.input === SettingsFormModel.Number ? Qt.ImhDigitsOnly
                                    : row.input === SettingsFormModel.DecimalNumber ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            input.onTextEdited: row.form.editText(row.index, input.text)
            input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
        }
    }
    Component {
        id: multiLineRow
        Column {
            spacing: 4
            // The field's frame, drawn in the focus colour while it has the keys.
            Rectangle {
                objectName: "adminTextAreaFocusFrame"
                width: parent.width
                height: Math.max(56, Math.min(editor.contentHeight, row.lines * 20) + 36)
                radius: FocusTheme.cornerRadius(14)
                color: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.05)
                border.width: editor.activeFocus ? 1.6 : 1
                border.color: editor.activeFocus ? FocusTheme.accent : Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.08)
                Text {
                    x: 16
                    y: 6
                    textFormat: Text.PlainText
                    text: row.label
                    color: FocusTheme.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Flickable {
                    id: scroller
                    x: 16
                    y: 24
                    width: parent.width - 32
                    height: parent.height - 30
                    contentHeight: editor.contentHeight
                    clip: true
                    TextEdit {
                        id: editor
                        objectName: "adminSettingText_" + row.rowId
                        width: scroller.width
                        focus: true
                        activeFocusOnTab: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: row.text
                        color: row.ink
                        font.pixelSize: row.input === SettingsFormModel.Monospace ? 13 : 15
                        font.family: row.input === SettingsFormModel.Monospace ? "monospace" : Qt.application.font.family
                        selectByMouse: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: row.label
                        onTextChanged: if (activeFocus && text !== row.text) row.form.editText(row.index, text)
                        onCursorRectangleChanged: {
                            if (cursorRectangle.y < scroller.contentY)
                                scroller.contentY = cursorRectangle.y
                            else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                                scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                        }
                        onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
                        // Up on the first line and Down on the last are left to the
                        // page, which moves the focus (or hands Up on to the frame).
                        Text {
                            anchors.fill: parent
                            visible: editor.text === "" && row.hint !== ""
                            textFormat: Text.PlainText
                            text: row.hint
                            color: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.4)
                            font: editor.font
                        }
                    }
                }
            }
        }
    }
    Component {
        id: pathRow
        Column {
            spacing: 8
            Row {
                width: parent.width
                spacing: 8
                AdminTextField {
                    objectName: "adminSettingField_" + row.rowId
                    width: parent.width - browse.width - 8
                    focus: true
                    input.activeFocusOnTab: true
                    label: row.label
                    text: row.text
                    input.onTextEdited: row.form.editText(row.index, input.text)
                    input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
                    KeyNavigation.right: browse
                }
                AdminPanelButton {
                    id: browse
                    objectName: "adminSettingBrowse_" + row.rowId
                    anchors.verticalCenter: parent.verticalCenter
                    icon: row.browserOpen ? "close" : "folder"
                    accessibleName: row.browserOpen ? L10n.tr.adminCloseBrowser : L10n.tr.adminBrowse
                    onPressed: row.form.toggleBrowser(row.index)
                }
            }
            Loader {
                width: parent.width
                height: active ? 300 : 0
                active: row.browserOpen
                onLoaded: item.forceActiveFocus()
                onActiveChanged: if (!active && activeFocus) browse.forceActiveFocus() // the focus stays on the row
                sourceComponent: FilesystemBrowserPanel {
                    initialPath: row.text
                    // After the browser's own handling: the choice closes (and removes) it.
                    onPathSelected: path => Qt.callLater(() => row.form.choosePath(row.index, path))
                }
            }
        }
    }
    Component {
        id: choiceRow
        SettingsChoice {
            objectName: "adminSettingChoice_" + row.rowId
            focus: true
            label: row.label
            helper: row.helper
            choices: row.choices
            currentIndex: row.choiceIndex
            onChosen: index => row.form.choose(row.index, index)
            onLeave: down => row.leave(down)
        }
    }
    Component {
        id: chipsRow
        Flow {
            spacing: 8
            Repeater {
                id: chips
                model: row.choices
                delegate: AdminPanelButton {
                    required property int index
                    required property string modelData
                    objectName: "adminSettingChip_" + row.rowId + "_" + index
                    focus: index === Math.max(0, row.choiceIndex)
                    activeFocusOnTab: index === Math.max(0, row.choiceIndex)
                    text: modelData
                    filled: row.choiceIndex === index
                    Accessible.role: Accessible.RadioButton
                    Accessible.checkable: true
                    Accessible.checked: row.choiceIndex === index
                    onPressed: row.form.choose(row.index, index)
                    Keys.onLeftPressed: event => {
                        const to = chips.itemAt(index + (row.LayoutMirroring.enabled ? 1 : -1))
                        if (to) to.forceActiveFocus()
                        else event.accepted = false
                    }
                    Keys.onRightPressed: event => {
                        const to = chips.itemAt(index + (row.LayoutMirroring.enabled ? -1 : 1))
                        if (to) to.forceActiveFocus()
                        else event.accepted = false
                    }
                }
            }
        }
    }
    Component {
        id: listRow
        Column {
            spacing: 6
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: row.label
                color: row.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: row.helper
                color: row.faint
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                width: parent.width
                spacing: 8
                visible: row.entries.length > 0
                Repeater {
                    model: row.entries
                    delegate: AdminPanelButton {
                        required property int index
                        required property string modelData
                        objectName: "adminSettingEntry_" + row.rowId + "_" + index
                        text: modelData
                        icon: "close"
                        accessibleName: modelData + ", " + L10n.tr["delete"]
                        onPressed: row.form.removeEntry(row.index, index)
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 8
                AdminTextField {
                    id: entryField
                    objectName: "adminSettingAdd_" + row.rowId
                    width: parent.width - addButton.width - 8
                    focus: true
                    input.activeFocusOnTab: true
                    label: row.label
                    hint: L10n.tr.adminNetworkingAddEntry
                    onAccepted: if (row.form.addEntry(row.index, input.text)) input.text = ""
                    input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
                    KeyNavigation.right: addButton
                }
                AdminPanelButton {
                    id: addButton
                    objectName: "adminSettingAddButton_" + row.rowId
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "add"
                    text: L10n.tr.add
                    onPressed: if (row.form.addEntry(row.index, entryField.input.text)) entryField.input.text = ""
                }
            }
        }
    }
    Component {
        id: sliderRow
        FocusScope {
            id: sliderScope
            objectName: "adminSettingSlider_" + row.rowId
            implicitHeight: sliderTexts.implicitHeight + 44
            activeFocusOnTab: true
            Accessible.role: Accessible.Slider
            Accessible.name: row.label
            Accessible.description: row.position + "%"
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
            function step(by) {
                const to = Math.max(row.minimum, Math.min(row.maximum, row.position + by))
                if (to !== row.position)
                    row.form.setPosition(row.index, to)
            }
            Keys.onLeftPressed: step(row.LayoutMirroring.enabled ? 1 : -1)
            Keys.onRightPressed: step(row.LayoutMirroring.enabled ? -1 : 1)
            FocusRing { anchors.fill: parent; focused: sliderScope.activeFocus; radius: 12; ringColor: FocusTheme.accent }
            Column {
                id: sliderTexts
                x: 16
                y: 6
                width: parent.width - 32
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: row.label
                    color: row.ink
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    visible: row.helper !== ""
                    width: parent.width
                    textFormat: Text.PlainText
                    text: row.helper
                    color: row.faint
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Item {
                id: track
                anchors { left: parent.left; right: valueText.left; leftMargin: 16; rightMargin: 12; bottom: parent.bottom; bottomMargin: 8 }
                height: 24
                readonly property real fraction: row.maximum > row.minimum
                                                 ? (row.position - row.minimum) / (row.maximum - row.minimum) : 0
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 4
                    radius: 2
                    color: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.2)
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: row.LayoutMirroring.enabled ? parent.width * (1 - track.fraction) : 0
                    width: parent.width * track.fraction
                    height: 4
                    radius: 2
                    color: FocusTheme.accent
                }
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    anchors.verticalCenter: parent.verticalCenter
                    x: (row.LayoutMirroring.enabled ? 1 - track.fraction : track.fraction) * (parent.width - width)
                    color: sliderScope.activeFocus ? FocusTheme.accent : "white"
                    border.width: 2
                    border.color: FocusTheme.accent
                }
                MouseArea {
                    anchors.fill: parent
                    function place(mouseX) {
                        let f = Math.max(0, Math.min(1, mouseX / width))
                        if (row.LayoutMirroring.enabled)
                            f = 1 - f
                        row.form.setPosition(row.index, Math.round(row.minimum + f * (row.maximum - row.minimum)))
                    }
                    onPressed: mouse => { sliderScope.forceActiveFocus(); place(mouse.x) }
                    onPositionChanged: mouse => place(mouse.x)
                }
            }
            Text {
                id: valueText
                anchors { right: parent.right; rightMargin: 16; verticalCenter: track.verticalCenter }
                width: 48
                textFormat: Text.PlainText
                text: row.position + row.suffix
                color: row.ink
                font.pixelSize: 14
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
