import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// The panel's search field. On TV a TV text field: select opens its
// keyboard, back closes an open keyboard (and is left to the panel when none
// is open). Elsewhere a rounded text field with a clear button while text is
// typed. The text lives in the field; the panel hears each change.
FocusScope {
    id: root

    property string hintText
    readonly property bool tvLayout: FocusEnvironment.isTV
    readonly property string text: tvLayout ? tvField.text : input.text
    readonly property bool keyboardOpen: tvLayout && tvField.isKeyboardVisible
    readonly property color fill: root.activeFocus ? Theme.colors.buttonFocused : Theme.colors.surfaceVariant
    readonly property color content: root.activeFocus ? Theme.colors.onButtonFocused : Theme.colors.onSurface
    readonly property color hint: Theme.withOpacity(content, 0.55)

    signal edited(string text)

    function clear() {
        if (tvLayout)
            tvField.text = ""
        else
            input.text = ""
        edited("")
    }
    function openKeyboard() { tvField.openKeyboard() }

    implicitWidth: 360
    implicitHeight: 50
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hintText
    Accessible.description: root.text

    Keys.onPressed: event => {
        if (!root.tvLayout)
            return
        if (tvField.takeTypedKey(event)) {
            event.accepted = true
            return
        }
        if (DpadKeys.isBackKey(event.key)) {
            if (tvField.isKeyboardVisible) {
                tvField.closeKeyboard(true)
                root.forceActiveFocus()
                event.accepted = true
            }
            return
        }
        if (DpadKeys.isSelectKey(event.key)) {
            if (!root.activeFocus)
                root.forceActiveFocus()
            tvField.openKeyboard()
            event.accepted = true
        }
    }

    CustomTVTextField {
        id: tvField
        objectName: "settingsSearchTvField"
        visible: root.tvLayout
        anchors.fill: parent
        isFocused: root.activeFocus
        hintText: root.hintText
        textColor: root.content
        hintColor: root.hint
        textPixelSize: 16
        prefixIcon: Theme.iconText("search")
        prefixIconFontFamily: Theme.iconFontFamily
        prefixIconColor: root.content
        borderRadius: 25
        borderColor: "transparent"
        focusedBorderColor: FocusEnvironment.focusColor
        borderWidth: 0
        focusedBorderWidth: 2
        fillColor: root.fill
        leftPadding: 14
        rightPadding: 14
        topPadding: 12
        bottomPadding: 12
        keyboardType: TvInput.KeyboardType.Alphabetic
        inputPurpose: TvInput.InputPurpose.Search
        preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
        onTextChanged: if (root.tvLayout) root.edited(text)
        onKeyboardVisibilityReported: visible => { if (!visible) root.forceActiveFocus() }
    }

    Rectangle {
        visible: !root.tvLayout
        anchors.fill: parent
        radius: height / 2
        color: root.fill

        // Anchored, not placed: under a mirrored layout (Arabic, Hebrew)
        // the glyph moves to the right edge and the input keeps its room
        // between the glyph and the clear button.
        Item {
            id: glyphBox
            anchors.left: parent.left
            width: 46
            height: parent.height
            SfSymbol {
                anchors.centerIn: parent
                icon: "search"
                size: 22
                color: root.activeFocus ? root.content : Theme.withOpacity(root.content, 0.7)
            }
        }
        TextInput {
            id: input
            objectName: "settingsSearchInput"
            focus: !root.tvLayout
            anchors.left: glyphBox.right
            anchors.right: clearButton.visible ? clearButton.left : parent.right
            anchors.rightMargin: clearButton.visible ? 4 : 18
            anchors.verticalCenter: parent.verticalCenter
            color: root.content
            font.pixelSize: 16
            clip: true
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextEdited: root.edited(text)
            // Editing keys never travel to the page around the field.
            Keys.priority: Keys.AfterItem
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)
                    event.accepted = true
            }
            Text {
                objectName: "settingsSearchHint"
                visible: input.text.length === 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.hintText
                color: root.hint
                font.pixelSize: 16
            }
        }
        Item {
            id: clearButton
            objectName: "settingsSearchClear"
            visible: input.text.length > 0
            width: 44
            height: parent.height
            anchors.right: parent.right
            anchors.rightMargin: 4
            Accessible.role: Accessible.Button
            Accessible.name: FocusEnvironment.text("clear", "Clear")
            Accessible.onPressAction: root.clear()
            SfSymbol {
                anchors.centerIn: parent
                icon: "close"
                size: 20
                color: root.content
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.clear()
                    input.forceActiveFocus()
                }
            }
        }
    }
}
