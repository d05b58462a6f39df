import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// One credentials field: a single-line text field in the ordinary layouts, a
// TV text field inside a focus wrapper in the TV layout. Up and down move to
// the named neighbours.
FocusScope {
    id: root
    property string label
    property bool isPassword: false
    property bool tv: FormFactor.isTV
    property bool fieldEnabled: true
    property Item upItem: null
    property Item downItem: null
    property string text
    readonly property bool keyboardVisible: tv && tvField.isKeyboardVisible
    readonly property color foreground: Theme.colors.onSurface
    signal submitted()
    signal keyboardVisibilityReported(bool visible)

    implicitHeight: tv ? tvWrapper.implicitHeight : plain.implicitHeight
    activeFocusOnTab: true

    TextField {
        id: plain
        objectName: "plainField"
        visible: !root.tv
        focus: !root.tv
        width: parent.width
        enabled: root.fieldEnabled
        text: root.text
        onTextChanged: if (root.text !== text) root.text = text
        placeholderText: root.label
        placeholderTextColor: Theme.withOpacity(root.foreground, 0.5)
        color: root.foreground
        font.pixelSize: 16
        echoMode: root.isPassword ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        inputMethodHints: root.isPassword ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText)
                                          : (Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText)
        leftPadding: 16
        rightPadding: 16
        topPadding: 14
        bottomPadding: 14
        background: Rectangle {
            // Its accent border is the field's focus frame.
            objectName: "connectFieldFocusFrame"
            radius: Theme.radius(12)
            color: Theme.withOpacity(Theme.colors.surfaceVariant, 0.6 * Theme.colors.surfaceVariant.a)
            border.width: plain.activeFocus ? 2 : 1
            border.color: plain.activeFocus ? Theme.colors.accent : Theme.withOpacity(root.foreground, 0.1)
        }
        onAccepted: root.submitted()
        Keys.onPressed: event => {
            if (DpadKeys.isUpKey(event.key) && root.upItem) {
                root.upItem.forceActiveFocus()
                event.accepted = true
            } else if (DpadKeys.isDownKey(event.key) && root.downItem) {
                root.downItem.forceActiveFocus()
                event.accepted = true
            }
        }
    }

    FocusScope {
        id: tvWrapper
        objectName: "tvFieldWrapper"
        visible: root.tv
        focus: root.tv
        width: parent.width
        implicitHeight: tvField.implicitHeight > 0 ? tvField.implicitHeight : 56
        height: implicitHeight

        Keys.onPressed: event => {
            if (event.isAutoRepeat && DpadKeys.isBackKey(event.key))
                return
            if (tvField.takeTypedKey(event)) {
                event.accepted = true
                return
            }
            if (DpadKeys.isBackKey(event.key)) {
                if (tvField.isKeyboardVisible) {
                    tvField.closeKeyboard(false)
                    event.accepted = true
                }
            } else if (DpadKeys.isUpKey(event.key) && root.upItem) {
                root.upItem.forceActiveFocus()
                event.accepted = true
            } else if (DpadKeys.isDownKey(event.key) && root.downItem) {
                root.downItem.forceActiveFocus()
                event.accepted = true
            } else if (DpadKeys.isSelectKey(event.key)) {
                if (!tvWrapper.activeFocus)
                    tvWrapper.forceActiveFocus()
                tvField.openKeyboard()
                event.accepted = true
            }
        }

        CustomTVTextField {
            id: tvField
            width: parent.width
            isFocused: tvWrapper.activeFocus
            text: root.text
            onTextChanged: if (root.text !== text) root.text = text
            hintText: root.label
            textColor: root.foreground
            hintColor: Theme.withOpacity(root.foreground, 0.5)
            borderRadius: 12
            fillColor: Theme.withOpacity(Theme.colors.surfaceVariant, 0.6 * Theme.colors.surfaceVariant.a)
            borderColor: Theme.withOpacity(root.foreground, 0.1)
            focusedBorderColor: Theme.colors.accent
            textFieldType: root.isPassword ? TvInput.TextFieldType.Password : TvInput.TextFieldType.Username
            inputPurpose: root.isPassword ? TvInput.InputPurpose.Password : TvInput.InputPurpose.Username
            preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
            onSubmitted: if (root.isPassword) root.submitted()
            onKeyboardVisibilityReported: visible => root.keyboardVisibilityReported(visible)
        }
    }
}
