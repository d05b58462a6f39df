import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// A one-line text field for settings dialogs. On TV a TV text field: enter
// or select opens its keyboard, back closes an open keyboard (and is left to
// the dialog when none is open), up and down move focus. Elsewhere a plain
// filled field. Either way it is scrolled into view when it takes focus or
// its keyboard opens. The plain field shows a frame and a caret while it has
// the keys.
FocusScope {
    id: root

    property string text
    property string hintText
    // A password: obscured, and the TV keyboard's password field.
    property bool password: false
    readonly property bool tvLayout: FocusEnvironment.isTV
    readonly property bool keyboardOpen: tvLayout && tvField.isKeyboardVisible

    // Where the field is brought in its list when its keyboard opens (0 the
    // list's top, 1 its bottom), and how long that scroll takes.
    property real keyboardAlignment: 0.5
    // function(event) asked first for the other keys while no TV keyboard is
    // open; true when it handled the key (up and down then stay there).
    property var keyHandler: null
    // False: Enter opens no TV keyboard (while the form's work runs).
    property bool keyboardEnabled: true
    property int keyboardScrollMs: 300

    signal edited(string text)
    // Enter in the field, or the TV keyboard's submit.
    signal submitted(string text)

    function ensureVisible() { reveal(0.5, 300) }
    function reveal(alignment, durationMs) {
        visibleTimer.alignment = alignment
        visibleTimer.durationMs = durationMs
        visibleTimer.restart()
    }

    implicitWidth: 320
    implicitHeight: 48
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hintText
    Accessible.description: root.text

    onActiveFocusChanged: if (activeFocus) ensureVisible()
    onKeyboardOpenChanged: if (keyboardOpen && activeFocus) reveal(root.keyboardAlignment, root.keyboardScrollMs)

    Timer {
        id: visibleTimer
        property real alignment: 0.5
        property int durationMs: 300
        interval: 150
        onTriggered: if (root.visible) FocusScroll.ensureVisible(root, alignment, durationMs)
    }

    // Whether `item` stands not above the field (`below`), or not below it.
    function lies(item, below) {
        const mine = root.mapToItem(null, 0, root.height / 2).y
        const its = item.mapToItem(null, 0, item.height / 2).y
        return below ? its >= mine : its <= mine
    }
    Keys.onPressed: event => {
        if (!root.tvLayout)
            return
        if (root.keyboardEnabled && tvField.takeTypedKey(event)) {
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
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            if (!tvField.isKeyboardVisible) {
                if (root.keyboardEnabled)
                    tvField.openKeyboard()
                event.accepted = true
            }
            return
        }
        if (tvField.isKeyboardVisible)
            return
        if (typeof root.keyHandler === "function" && root.keyHandler(event)) {
            event.accepted = true
            return
        }
        if (DpadKeys.isDownKey(event.key) || DpadKeys.isUpKey(event.key)) {
            const down = DpadKeys.isDownKey(event.key)
            const next = root.nextItemInFocusChain(down)
            // The chain wraps round at its end: a control the other way (the
            // page's first, above) is not where Down goes; the keys stay.
            if (next && next !== root && root.lies(next, down))
                next.forceActiveFocus()
            event.accepted = true
        }
    }

    CustomTVTextField {
        id: tvField
        visible: root.tvLayout
        anchors.fill: parent
        text: root.text
        onTextChanged: if (root.tvLayout && text !== root.text) { root.text = text; root.edited(text) }
        isFocused: root.activeFocus
        hintText: root.hintText
        textColor: FocusTheme.onSurface
        hintColor: Theme.withOpacity(FocusTheme.onSurface, 0.4)
        borderRadius: 8
        borderColor: root.activeFocus ? Theme.withOpacity(FocusTheme.accent, 0.72) : "transparent"
        focusedBorderColor: FocusTheme.accent
        borderWidth: 1
        focusedBorderWidth: 2.5
        fillColor: root.activeFocus ? Theme.withOpacity(Theme.colors.buttonFocused, 0.22) : Qt.rgba(0, 0, 0, 0.26)
        keyboardType: TvInput.KeyboardType.Alphabetic
        textFieldType: root.password ? TvInput.TextFieldType.Password : TvInput.TextFieldType.Other
        preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
        onSubmitted: text => root.submitted(text)
    }

    TextField {
        id: field
        objectName: "settingsTextFieldInput"
        visible: !root.tvLayout
        focus: !root.tvLayout
        anchors.fill: parent
        text: root.text
        onTextEdited: { root.text = text; root.edited(text) }
        onAccepted: root.submitted(text)
        placeholderText: root.hintText
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        color: FocusTheme.onSurface
        placeholderTextColor: Theme.withOpacity(FocusTheme.onSurface, 0.4)
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        selectByMouse: true
        // A caret in the text's colour, blinking while the field has the keys.
        cursorDelegate: Rectangle {
            width: 2
            color: FocusTheme.onSurface
            visible: field.activeFocus
            SequentialAnimation on opacity {
                running: field.activeFocus
                loops: Animation.Infinite
                NumberAnimation { to: 1; duration: 0 }
                PauseAnimation { duration: 530 }
                NumberAnimation { to: 0; duration: 0 }
                PauseAnimation { duration: 530 }
            }
        }
        // Framed while it has the keys.
        background: Rectangle {
            objectName: "settingsTextFieldFocusFrame"
            radius: 8
            color: Theme.withOpacity(FocusTheme.onSurface, field.activeFocus ? 0.12 : 0.08)
            border.width: field.activeFocus ? 2 : 0
            border.color: FocusTheme.accent
        }
    }
}
