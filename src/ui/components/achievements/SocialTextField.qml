import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// The one-line field of the social screens (chat composer, group names,
// people search): filled, corners at 24, its outline drawn 2 wide in the
// user's focus colour while focused, an optional icon before the text.
// Elsewhere than on a TV a text line whose Enter key is "send" when the
// field submits (`submits`) and "search" otherwise, limited to `maxLength`
// characters (0: no limit; pasted text too); with `emoji` the emoji of the
// text are drawn with the emoji font. On a TV the TV text field, under the
// same limit: the select key opens its keyboard (or the system input method
// when preferred), the direction keys move on.
FocusScope {
    id: root

    property string text
    property string hint
    property string iconKey
    property int maxLength: 0
    property bool submits: false
    property bool emoji: false
    readonly property bool tvLayout: FocusEnvironment.isTV
    readonly property bool keyboardOpen: tvLayout && tvField.isKeyboardVisible
    readonly property alias emojiRuns: emojiDrawing.emojiRunCount

    signal edited(string text)
    signal submitted(string text)

    implicitWidth: 320
    implicitHeight: 48
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hint
    Accessible.description: root.text

    // A text set from outside (a sent message clears it) reaches the TV
    // field too, whose own binding its keyboard has replaced.
    onTextChanged: if (tvLayout && tvField.text !== text) tvField.text = text

    function setText(value) {
        const limited = root.maxLength > 0 && value.length > root.maxLength ? value.substring(0, root.maxLength) : value
        if (limited === root.text)
            return
        root.text = limited
        root.edited(limited)
    }

    Keys.onPressed: event => {
        if (!root.tvLayout)
            return
        if (tvField.takeTypedKey(event)) {
            event.accepted = true
            return
        }
        if (tvField.isKeyboardVisible || !DpadKeys.isSelectKey(event.key))
            return
        tvField.openKeyboard()
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: Theme.withOpacity(FocusTheme.onSurface, 0.08)
        border.width: 2
        border.color: root.activeFocus ? FocusEnvironment.focusColor : "transparent"
        visible: !root.tvLayout
    }
    AchievementIcon {
        id: leadingIcon
        visible: root.iconKey.length > 0 && !root.tvLayout
        iconKey: root.iconKey
        size: 20
        color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
        x: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    CustomTVTextField {
        id: tvField
        objectName: "socialTextFieldTv"
        visible: root.tvLayout
        anchors.fill: parent
        text: root.text
        onTextChanged: {
            if (!root.tvLayout || text === root.text)
                return
            root.setText(text)
            // The limit holds on a TV too.
            if (text !== root.text)
                text = root.text
        }
        isFocused: root.activeFocus
        hintText: root.hint
        textColor: FocusTheme.onSurface
        hintColor: Theme.withOpacity(FocusTheme.onSurface, 0.54)
        borderRadius: 24
        borderColor: "transparent"
        focusedBorderColor: FocusEnvironment.focusColor
        borderWidth: 2
        focusedBorderWidth: 2
        fillColor: Theme.withOpacity(FocusTheme.onSurface, 0.08)
        keyboardType: TvInput.KeyboardType.Alphabetic
        textFieldType: TvInput.TextFieldType.Other
        inputPurpose: TvInput.InputPurpose.Text
        preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
        onSubmitted: text => root.submitted(text)
    }

    TextArea {
        id: line
        objectName: "socialTextFieldInput"
        visible: !root.tvLayout
        focus: visible
        anchors.fill: parent
        anchors.leftMargin: leadingIcon.visible ? 44 : 0
        text: root.text
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.NoWrap
        placeholderText: root.hint
        color: FocusTheme.onSurface
        placeholderTextColor: Theme.withOpacity(FocusTheme.onSurface, 0.54)
        leftPadding: leadingIcon.visible ? 4 : 18
        rightPadding: 18
        topPadding: 13
        bottomPadding: 13
        selectByMouse: true
        persistentSelection: false
        inputMethodHints: Qt.ImhNone
        EnterKey.type: root.submits ? Qt.EnterKeySend : Qt.EnterKeySearch
        background: null
        onTextChanged: {
            if (!visible)
                return
            if (root.maxLength > 0 && text.length > root.maxLength) {
                const at = Math.min(cursorPosition, root.maxLength)
                text = text.substring(0, root.maxLength)
                cursorPosition = at
                return
            }
            if (text !== root.text) {
                root.text = text
                root.edited(text)
            }
        }
        Keys.onReturnPressed: event => root.submitted(root.text)
        Keys.onEnterPressed: event => root.submitted(root.text)
    }
    EmojiTextController {
        id: emojiDrawing
        document: root.emoji ? line.textDocument : null
    }
}
