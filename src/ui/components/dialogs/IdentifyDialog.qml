import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n
import TarvoTV.TvTextField

// The identify dialog: the search form (name, year and six provider ids
// beside what the item holds now, each row's arrow copying the current
// value into its field), Cancel and Search, then the candidates; a
// candidate asks whether to replace the images and applies. On TV the
// model says where each direction key leads.
FocusRestoringDialog {
    id: dialog
    objectName: "identifyDialogPopup"
    property IdentifyDialogModel model: null
    readonly property bool tv: Theme.isTV
    readonly property real screenWidth: parent ? parent.width : 1280
    readonly property real screenHeight: parent ? parent.height : 800
    readonly property bool results: model ? model.showingResults : false
    readonly property bool busy: model ? model.loading || model.applying : false
    property var fields: []
    property var arrows: []

    onFinished: result => { if (model) model.dismissed(result) }
    // Keys need a place to start from: the name row.
    onOpened: Qt.callLater(() => { if (dialog.fields[0]) dialog.fields[0].forceActiveFocus() })
    Connections {
        target: dialog.model
        function onFocusRequested(target, index) { Qt.callLater(() => dialog.focusTarget(target, index)) }
        function onCloseRequested(result) { dialog.closeWith(result) }
    }

    function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)) }
    function typed() {
        const out = []
        for (let i = 0; i < 8; ++i)
            out.push(fields[i] ? fields[i].value : "")
        return out
    }
    function search() {
        if (model && !model.searching)
            model.search(typed())
    }
    function direction(event) {
        if (DpadKeys.isUpKey(event.key)) return IdentifyDialogModel.Up
        if (DpadKeys.isDownKey(event.key)) return IdentifyDialogModel.Down
        if (DpadKeys.isLeftKey(event.key)) return IdentifyDialogModel.Left
        if (DpadKeys.isRightKey(event.key)) return IdentifyDialogModel.Right
        return -1
    }
    // TV direction keys go to the model's table.
    function route(event, control, index) {
        if (!tv || !model)
            return
        const d = direction(event)
        if (d >= 0)
            event.accepted = model.navigate(control, d, index || 0)
    }
    function focusTarget(target, index) {
        const C = IdentifyDialogModel
        switch (target) {
        case C.RowField: if (fields[index]) fields[index].forceActiveFocus(); break
        case C.RowArrow: if (arrows[index]) arrows[index].forceActiveFocus(); break
        case C.CloseButton: closeButton.forceActiveFocus(); break
        case C.CancelButton: cancelButton.forceActiveFocus(); break
        case C.SearchButton: searchButton.forceActiveFocus(); break
        case C.Result: {
            resultList.currentIndex = index
            resultList.positionViewAtIndex(index, ListView.Contain)
            const row = resultList.itemAtIndex(index)
            if (row) row.forceActiveFocus()
            break
        }
        }
    }

    Rectangle {
        id: panel
        objectName: "identifyDialog"
        width: dialog.clamp(dialog.screenWidth - 32, 340, 780)
        height: Math.min(dialog.clamp(dialog.screenHeight * 0.92, 420, 840), dialog.screenHeight - 16)
        radius: Theme.radius(16)
        color: Theme.colors.surface
        clip: true

        Item {
            id: header
            x: 16; y: 12
            width: parent.width - 32
            height: 48
            ChromeButton {
                id: backToForm
                objectName: "identifyBackToSearch"
                visible: dialog.results
                anchors.verticalCenter: parent.verticalCenter
                icon: "arrow_back"
                minHeight: 40
                fontSize: 16
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.adminBackToSearch
                pressAction: () => {
                    dialog.model.backToForm()
                }
            }
            Text {
                anchors.left: backToForm.visible ? backToForm.right : parent.left
                anchors.leftMargin: backToForm.visible ? 12 : 0
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.results ? L10n.tr.adminRemoteResults : L10n.tr.adminMetadataIdentify
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            ChromeButton {
                id: closeButton
                objectName: "identifyClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "close"
                minHeight: 40
                fontSize: 16
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.close
                pressAction: () => dialog.closeWith(false)
                Keys.onPressed: event => dialog.route(event, IdentifyDialogModel.CloseButton)
            }
        }
        Rectangle { id: divider; y: header.y + header.height + 8; width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }

        Item {
            id: content
            x: 16
            y: divider.y + 9
            width: parent.width - 32
            height: parent.height - y - (footer.visible ? footer.height + 16 : 12)

            BusyIndicatorRing {
                objectName: "identifyBusy"
                visible: dialog.busy
                anchors.centerIn: parent
                width: 36; height: 36
            }

            Flickable {
                id: form
                objectName: "identifyForm"
                visible: !dialog.busy && !dialog.results
                anchors.fill: parent
                clip: true
                contentHeight: formColumn.height
                boundsBehavior: Flickable.StopAtBounds
                Behavior on contentY { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                function reveal(item) {
                    const top = item.mapToItem(formColumn, 0, 0).y
                    const target = dialog.clamp(top - 0.35 * height, 0, Math.max(0, contentHeight - height))
                    contentY = target
                }
                Column {
                    id: formColumn
                    width: form.width
                    spacing: 10
                    Row {
                        visible: dialog.model ? dialog.model.errorText.length > 0 : false
                        width: parent.width
                        spacing: 8
                        SfSymbol { icon: "warning"; size: 18; color: "#E57373" }
                        Text {
                            objectName: "identifyError"
                            width: parent.width - 26
                            text: dialog.model ? dialog.model.errorText : ""
                            textFormat: Text.PlainText
                            color: "#E57373"
                            font.pixelSize: 14
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    Rectangle {
                        visible: dialog.model ? dialog.model.itemPath.length > 0 : false
                        width: parent.width
                        height: pathText.implicitHeight + 16
                        radius: Theme.radius(8)
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
                        TextEdit {
                            id: pathText
                            x: 8; y: 8
                            width: parent.width - 16
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.WrapAnywhere
                            text: L10n.tr.path + ": " + (dialog.model ? dialog.model.itemPath : "")
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                            font.family: "monospace"
                            font.pixelSize: 13
                        }
                    }
                    Row {
                        width: parent.width
                        Text { width: parent.width * 0.6 + 48; text: L10n.tr.adminSearchParameters; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13; font.bold: true }
                        Text { width: parent.width * 0.4 - 48; text: L10n.tr.adminCurrentMetadata; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13; font.bold: true }
                    }
                    Repeater {
                        model: dialog.model ? dialog.model.rows : null
                        delegate: Row {
                            id: formRow
                            required property int index
                            required property string label
                            required property string current
                            required property bool numeric
                            width: formColumn.width
                            spacing: 8
                            FocusScope {
                                id: field
                                objectName: "identifyField_" + formRow.index
                                readonly property string value: dialog.tv ? tvField.text : plainField.text
                                function setValue(text) {
                                    tvField.text = text
                                    plainField.text = text
                                }
                                width: (formRow.width - 48 - 16) * 0.6
                                height: dialog.tv ? tvField.implicitHeight : plainField.implicitHeight
                                activeFocusOnTab: true
                                Accessible.role: Accessible.EditableText
                                Accessible.name: formRow.label
                                Component.onCompleted: { const f = dialog.fields.slice(); f[formRow.index] = field; dialog.fields = f }
                                onActiveFocusChanged: if (activeFocus) {
                                    form.reveal(field)
                                    if (!dialog.tv) plainField.forceActiveFocus()
                                }
                                Keys.onPressed: event => {
                                    if (!dialog.tv)
                                        return
                                    if (DpadKeys.isActivateKey(event)) {
                                        if (!event.isAutoRepeat) tvField.openKeyboard()
                                        event.accepted = true
                                        return
                                    }
                                    dialog.route(event, IdentifyDialogModel.RowField, formRow.index)
                                }
                                CustomTVTextField {
                                    id: tvField
                                    visible: dialog.tv
                                    width: parent.width
                                    isFocused: field.activeFocus
                                    hintText: formRow.label
                                    textColor: Theme.colors.onSurface
                                    hintColor: Theme.withOpacity(Theme.colors.onSurface, 0.45)
                                    fillColor: Theme.withOpacity(Theme.colors.onSurface, 0.06)
                                    borderColor: Theme.withOpacity(Theme.colors.onSurface, 0.25)
                                    borderWidth: 1
                                    focusedBorderColor: Theme.colors.accent
                                    focusedBorderWidth: 2.5
                                    borderRadius: 12
                                    keyboardType: formRow.numeric ? TvInput.KeyboardType.Numeric : TvInput.KeyboardType.Alphabetic
                                    inputPurpose: TvInput.InputPurpose.Text
                                    hostedInDialog: true
                                    preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
                                    MouseArea { anchors.fill: parent; onClicked: { field.forceActiveFocus(); tvField.openKeyboard() } }
                                }
                                TextField {
                                    id: plainField
                                    objectName: "identifyInput_" + formRow.index
                                    visible: !dialog.tv
                                    width: parent.width
                                    placeholderText: formRow.label
                                    inputMethodHints: formRow.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
                                    color: Theme.colors.onSurface
                                    placeholderTextColor: Theme.withOpacity(Theme.colors.onSurface, 0.45)
                                    Accessible.name: formRow.label
                                    background: Rectangle {
                                        radius: 8
                                        color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
                                        border.width: plainField.activeFocus ? 2 : 1
                                        border.color: plainField.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.25)
                                    }
                                    onAccepted: dialog.search()
                                }
                            }
                            ChromeButton {
                                id: arrow
                                objectName: "identifyArrow_" + formRow.index
                                anchors.verticalCenter: field.verticalCenter
                                width: 48
                                icon: "arrow_back"
                                minHeight: 40
                                fontSize: 16
                                opacity: formRow.current.length > 0 ? 1 : 0.4
                                Accessible.role: Accessible.Button
                                Accessible.name: formRow.label
                                Component.onCompleted: { const a = dialog.arrows.slice(); a[formRow.index] = arrow; dialog.arrows = a }
                                onActiveFocusChanged: if (activeFocus) form.reveal(arrow)
                                pressAction: () => { if (formRow.current.length > 0) field.setValue(formRow.current) }
                                Keys.onPressed: event => dialog.route(event, IdentifyDialogModel.RowArrow, formRow.index)
                            }
                            Rectangle {
                                width: (formRow.width - 48 - 16) * 0.4
                                height: field.height
                                radius: Theme.radius(8)
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.04)
                                Rectangle { visible: formRow.current.length > 0; width: 3; height: parent.height; radius: 1.5; color: Theme.colors.accent }
                                Text {
                                    objectName: "identifyCurrent_" + formRow.index
                                    x: 10
                                    width: parent.width - 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: formRow.current.length > 0 ? formRow.current : "-"
                                    textFormat: Text.PlainText
                                    font.italic: formRow.current.length === 0
                                    color: Theme.withOpacity(Theme.colors.onSurface, formRow.current.length > 0 ? 0.85 : 0.4)
                                    font.pixelSize: 14
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 4 }
                }
            }

            ListView {
                id: resultList
                objectName: "identifyResults"
                visible: !dialog.busy && dialog.results
                anchors.fill: parent
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.model ? dialog.model.results : null
                delegate: FocusScope {
                    id: result
                    required property int index
                    required property string title
                    required property string provider
                    required property string overview
                    required property string imageUrl
                    objectName: "identifyResult_" + index
                    width: resultList.width
                    height: Math.max(91, texts.implicitHeight + 16)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: title
                    onActiveFocusChanged: if (activeFocus) resultList.positionViewAtIndex(index, ListView.Contain)
                    Keys.onPressed: event => {
                        if (DpadKeys.isActivateKey(event)) {
                            if (!event.isAutoRepeat) confirmApply.ask(result.index)
                            event.accepted = true
                            return
                        }
                        dialog.route(event, IdentifyDialogModel.Result, result.index)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius(10)
                        color: result.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.12) : Theme.withOpacity(Theme.colors.onSurface, 0.04)
                        border.width: result.activeFocus ? 2 : 0
                        border.color: Theme.colors.accent
                    }
                    Rectangle {
                        id: poster
                        x: 8; y: 8
                        width: 50; height: 75
                        radius: Theme.radius(6)
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                        SfSymbol { anchors.centerIn: parent; icon: "movie"; size: 22; color: Theme.withOpacity(Theme.colors.onSurface, 0.5); visible: posterImage.status !== Image.Ready }
                        ArtworkImage {
                            id: posterImage
                            anchors.fill: parent
                            visible: result.imageUrl.length > 0
                            source: result.imageUrl
                            authorization: true
                            cornerRadius: 6
                        }
                    }
                    Column {
                        id: texts
                        anchors.left: poster.right
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        y: 8
                        spacing: 2
                        Text { width: parent.width; text: result.title; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 15; font.bold: true; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight }
                        Text { visible: result.provider.length > 0; width: parent.width; text: result.provider; textFormat: Text.PlainText; color: Theme.colors.accent; font.pixelSize: 12 }
                        Text { visible: result.overview.length > 0; width: parent.width; text: result.overview; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight }
                    }
                    SfSymbol { id: chevron; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; icon: "chevron_right"; size: 20; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
                    MouseArea { anchors.fill: parent; z: -1; onClicked: { result.forceActiveFocus(); confirmApply.ask(result.index) } }
                }
            }
        }

        Row {
            id: footer
            visible: !dialog.results && !(dialog.model && dialog.model.applying)
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            spacing: 8
            ChromeButton {
                id: cancelButton
                objectName: "identifyCancel"
                text: L10n.tr.cancel
                minHeight: 44
                fontSize: 15
                Accessible.role: Accessible.Button
                Accessible.name: text
                pressAction: () => dialog.closeWith(false)
                Keys.onPressed: event => dialog.route(event, IdentifyDialogModel.CancelButton)
            }
            ChromeButton {
                id: searchButton
                objectName: "identifySearch"
                readonly property bool running: dialog.model ? dialog.model.searching : false
                text: L10n.tr.search
                icon: running ? "" : "search"
                filled: true
                enabled: !running
                minHeight: 44
                fontSize: 15
                Accessible.role: Accessible.Button
                Accessible.name: text
                pressAction: () => dialog.search()
                Keys.onPressed: event => dialog.route(event, IdentifyDialogModel.SearchButton)
                BusyIndicatorRing { visible: searchButton.running; x: 10; anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16 }
            }
        }
    }

    // The confirmation of an apply, with the image choice.
    FocusRestoringDialog {
        id: confirmApply
        objectName: "identifyConfirmPopup"
        property int index: -1
        property bool replaceImages: true
        function ask(index) {
            if (!dialog.model || dialog.model.applying)
                return
            confirmApply.index = index
            confirmApply.replaceImages = true
            open()
        }
        onOpened: Qt.callLater(() => applyButton.forceActiveFocus())
        onFinished: result => {
            if (result === true && dialog.model)
                dialog.model.apply(confirmApply.index, confirmApply.replaceImages)
        }
        Rectangle {
            objectName: "identifyConfirm"
            width: Math.min(420, dialog.screenWidth - 32)
            height: confirmColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.97)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
            Column {
                id: confirmColumn
                x: 24; y: 24; width: parent.width - 48; spacing: 12
                Text { width: parent.width; text: L10n.tr.adminRemoteResults; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 20; font.bold: true }
                Text { width: parent.width; text: dialog.model && confirmApply.index >= 0 ? dialog.model.candidateName(confirmApply.index) : ""; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.85); font.pixelSize: 15; wrapMode: Text.WordWrap }
                ChromeButton {
                    id: replaceRow
                    objectName: "identifyReplaceImages"
                    width: parent.width
                    icon: confirmApply.replaceImages ? "check_box" : "check_box_outline_blank"
                    text: L10n.tr.adminReplaceImages
                    minHeight: 40
                    fontSize: 15
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: confirmApply.replaceImages
                    KeyNavigation.down: applyButton
                    pressAction: () => { confirmApply.replaceImages = !confirmApply.replaceImages }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton { id: confirmCancel; objectName: "identifyConfirmCancel"; text: L10n.tr.cancel; minHeight: 40; fontSize: 15; KeyNavigation.right: applyButton; KeyNavigation.up: replaceRow; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => confirmApply.closeWith(false) }
                    ChromeButton { id: applyButton; objectName: "identifyApply"; text: L10n.tr.adminApply; filled: true; minHeight: 40; fontSize: 15; KeyNavigation.left: confirmCancel; KeyNavigation.up: replaceRow; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => confirmApply.closeWith(true) }
                }
            }
        }
    }
}
