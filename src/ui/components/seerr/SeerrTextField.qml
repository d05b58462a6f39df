import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// The text field of the request service's dialogs. On TV the TV text field:
// Select opens its keyboard, Back closes an open keyboard (and is left to the
// dialog when none is open), the direction keys move on; it is scrolled into
// the middle 150 ms after it takes focus or its keyboard opens. Elsewhere a
// filled field of maxLines lines (Enter submits a one-line field).
FocusScope {
    id: root

    property string text
    property string hint
    property int maxLines: 1
    readonly property bool tvLayout: FocusEnvironment.isTV
    readonly property bool keyboardOpen: tvLayout && tvField.isKeyboardVisible

    signal edited(string text)
    signal submitted(string text)

    implicitWidth: 320
    implicitHeight: tvLayout || maxLines <= 1 ? 48 : 24 + maxLines * 20
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hint
    Accessible.description: root.text

    onActiveFocusChanged: if (activeFocus && tvLayout) visibleTimer.restart()
    onKeyboardOpenChanged: if (keyboardOpen && activeFocus) visibleTimer.restart()

    Timer {
        id: visibleTimer
        interval: 150
        onTriggered: if (root.visible) FocusScroll.ensureVisible(root, 0.5, 200)
    }

    Keys.onPressed: event => {
        if (!root.tvLayout)
            return
        if (tvField.takeTypedKey(event)) {
            event.accepted = true
            return
        }
        if (DpadKeys.isBackKey(event.key)) {
            if (tvField.isKeyboardVisible && !event.isAutoRepeat) {
                tvField.closeKeyboard(true)
                root.forceActiveFocus()
                event.accepted = true
            }
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            if (!tvField.isKeyboardVisible) {
                tvField.openKeyboard()
                event.accepted = true
            }
            return
        }
        if (tvField.isKeyboardVisible)
            return
        if (DpadKeys.isDownKey(event.key) || DpadKeys.isUpKey(event.key)) {
            root.leave(DpadKeys.isDownKey(event.key))
            event.accepted = true
        }
    }

    // The first item of the focus chain outside this field, either way.
    function leave(forward) {
        let next = root.activeFocusItem ? root.activeFocusItem : root
        for (let i = 0; i < 50; ++i) {
            next = next.nextItemInFocusChain(forward)
            if (!next || next === root)
                return
            let inside = false
            for (let p = next; p; p = p.parent)
                if (p === root) { inside = true; break }
            if (!inside) {
                next.forceActiveFocus()
                return
            }
        }
    }

    TapHandler {
        enabled: root.tvLayout
        onTapped: {
            root.forceActiveFocus()
            if (!tvField.isKeyboardVisible)
                tvField.openKeyboard()
        }
    }

    CustomTVTextField {
        id: tvField
        objectName: "seerrTextFieldTv"
        visible: root.tvLayout
        anchors.fill: parent
        text: root.text
        onTextChanged: if (root.tvLayout && text !== root.text) { root.text = text; root.edited(text) }
        isFocused: root.activeFocus
        hintText: root.hint
        textColor: FocusTheme.onSurface
        hintColor: Theme.withOpacity(FocusTheme.onSurface, 0.54)
        borderRadius: 12
        borderColor: Theme.borders.chipBorder.color
        focusedBorderColor: FocusTheme.accent
        borderWidth: 1
        focusedBorderWidth: 2.5
        fillColor: Theme.withOpacity(FocusTheme.onSurface, 0.08)
        keyboardType: TvInput.KeyboardType.Alphabetic
        textFieldType: TvInput.TextFieldType.Other
        inputPurpose: TvInput.InputPurpose.Text
        preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
        hostedInDialog: true
        onSubmitted: text => root.submitted(text)
    }

    TextField {
        id: line
        objectName: "seerrTextFieldInput"
        visible: !root.tvLayout && root.maxLines <= 1
        focus: visible
        anchors.fill: parent
        text: root.text
        onTextEdited: { root.text = text; root.edited(text) }
        onAccepted: root.submitted(text)
        placeholderText: root.hint
        color: FocusTheme.onSurface
        placeholderTextColor: Theme.withOpacity(FocusTheme.onSurface, 0.54)
        leftPadding: 14
        rightPadding: 14
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: Theme.withOpacity(FocusTheme.onSurface, 0.08)
            border.width: line.activeFocus ? 2 : 1
            border.color: line.activeFocus ? FocusTheme.accent : Theme.borders.chipBorder.color
        }
    }

    TextArea {
        id: area
        objectName: "seerrTextFieldArea"
        visible: !root.tvLayout && root.maxLines > 1
        focus: visible
        anchors.fill: parent
        text: root.text
        onTextChanged: if (visible && text !== root.text) { root.text = text; root.edited(text) }
        placeholderText: root.hint
        color: FocusTheme.onSurface
        placeholderTextColor: Theme.withOpacity(FocusTheme.onSurface, 0.54)
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        leftPadding: 14
        rightPadding: 14
        selectByMouse: true
        // The arrows leave the field at its first and last line.
        Keys.onUpPressed: event => {
            if (area.cursorRectangle.y <= area.positionToRectangle(0).y)
                root.leave(false)
            else
                event.accepted = false
        }
        Keys.onDownPressed: event => {
            if (area.cursorRectangle.y >= area.positionToRectangle(area.length).y)
                root.leave(true)
            else
                event.accepted = false
        }
        background: Rectangle {
            radius: 8
            color: Theme.withOpacity(FocusTheme.onSurface, 0.08)
            border.width: area.activeFocus ? 2 : 1
            border.color: area.activeFocus ? FocusTheme.accent : Theme.borders.chipBorder.color
        }
    }
}
