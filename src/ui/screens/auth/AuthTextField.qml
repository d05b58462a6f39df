import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// A text field of the sign-in screens: a plain field with a label on desktop
// and phone, a TV text field opened by Select or Enter on TV, where Back
// closes its on-screen keyboard first. Up and Down move to the neighbours
// named, in every layout; without one the key goes on.
FocusScope {
    id: root

    property string text
    property string label
    property string hint
    property bool password: false
    property bool urlInput: false
    property var recentSuggestions: []
    property bool busy: false
    // On TV a text typed on keys and submitted stays in its text entry while
    // the page judges it: a refused one is edited on at once.
    property bool keepsEntryOnSubmit: false
    property color foreground: "white"
    property Item upItem: null
    property Item downItem: null
    readonly property bool tvLayout: FormFactor.isTV
    readonly property bool keyboardVisible: tvLayout && tvField.isKeyboardVisible

    signal submitted()
    signal keyboardVisibilityReported(bool visible)

    function openKeyboard() { if (tvLayout) tvField.openKeyboard() }
    function closeKeyboard() { if (tvLayout) tvField.closeKeyboard(false) }

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (root.tvLayout && !root.busy && root.takeTvKey(event)) {
            event.accepted = true
            return
        }
        // An open on-screen keyboard keeps its own arrows.
        const target = root.keyboardVisible ? null
                     : DpadKeys.isUpKey(event.key) ? root.upItem : DpadKeys.isDownKey(event.key) ? root.downItem : null
        if (target) {
            target.forceActiveFocus()
            event.accepted = true
        }
    }
    function takeTvKey(event) {
        if (tvField.takeTypedKey(event))
            return true
        if (DpadKeys.isSelectKey(event.key)) {
            tvField.openKeyboard()
            return true
        }
        if (DpadKeys.isBackKey(event.key) && !event.isAutoRepeat && tvField.isKeyboardVisible) {
            tvField.closeKeyboard(false)
            root.forceActiveFocus()
            return true
        }
        return false
    }

    Column {
        id: column
        width: parent.width
        spacing: 6
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.label
            visible: root.label.length > 0
            color: Theme.withOpacity(root.foreground, 0.7)
            font.pixelSize: 13
        }
        TextField {
            id: plainField
            visible: !root.tvLayout
            focus: !root.tvLayout
            width: parent.width
            text: root.text
            onTextChanged: if (root.text !== text) root.text = text
            placeholderText: root.hint
            enabled: !root.busy
            echoMode: root.password ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: root.urlInput ? Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                                            : (root.password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNoAutoUppercase)
            color: root.foreground
            placeholderTextColor: Theme.withOpacity(root.foreground, 0.4)
            font.pixelSize: 16
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            background: Rectangle {
                radius: 10
                color: Theme.withOpacity(root.foreground, 0.08)
                border.width: 1
                border.color: Theme.withOpacity(root.foreground, 0.2)
                FocusRing {
                    objectName: "focusIndicator"
                    anchors.fill: parent
                    focused: plainField.activeFocus
                    radius: 10
                    ringColor: Theme.colors.accent
                }
            }
            onAccepted: root.submitted()
        }
        CustomTVTextField {
            id: tvField
            visible: root.tvLayout
            width: parent.width
            text: root.text
            onTextChanged: if (root.text !== text) root.text = text
            isFocused: root.activeFocus
            hintText: root.hint.length > 0 ? root.hint : root.label
            textColor: root.foreground
            hintColor: Theme.withOpacity(root.foreground, 0.45)
            borderRadius: 10
            fillColor: Theme.withOpacity(root.foreground, 0.08)
            borderColor: Theme.withOpacity(root.foreground, 0.2)
            // The focus mark is the shared ring below.
            focusedBorderColor: Theme.withOpacity(root.foreground, 0.2)
            textFieldType: root.password ? TvInput.TextFieldType.Password
                         : root.urlInput ? TvInput.TextFieldType.Url : TvInput.TextFieldType.Other
            inputPurpose: root.password ? TvInput.InputPurpose.Password
                        : root.urlInput ? TvInput.InputPurpose.Url : TvInput.InputPurpose.Username
            recentSuggestions: root.recentSuggestions
            preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
            keepsEntryOnSubmit: root.keepsEntryOnSubmit
            readOnly: root.busy
            onSubmitted: root.submitted()
            onKeyboardVisibilityReported: visible => root.keyboardVisibilityReported(visible)
            FocusRing {
                objectName: "focusIndicator"
                x: 0; y: 0
                width: parent.width
                // The field's box, above its error line.
                height: Math.max(tvField.textPixelSize * 1.4, 20) + tvField.topPadding + tvField.bottomPadding
                visible: root.tvLayout
                focused: root.activeFocus
                radius: 10
                ringColor: Theme.colors.accent
            }
        }
    }
}
