import QtQuick
import QtQuick.Templates as T
import TarvoTV.TvTextField

// Text field of the TV layout. It never takes focus itself: the host wraps it
// in a focusable item, binds `isFocused` and calls openKeyboard() on Select.
// Text arrives from the on-screen keyboard (in an overlay) or, with
// preferSystemIme, from the platform input method through a hidden input.
Item {
    id: field

    property string text
    property bool isFocused: false
    property string hintText
    property color textColor: "#FFFFFFFF"
    property real textPixelSize: 16
    property color hintColor: "#FF9E9E9E"
    property real hintPixelSize: textPixelSize
    // The text drawn before the field's text, in its own font when one is
    // given (an icon font's glyph).
    property string prefixIcon
    property string prefixIconFontFamily
    property color prefixIconColor: textColor
    property real borderRadius: 0
    property color borderColor: TvKeyboardTheme.canvasColor
    property var focusedBorderColor: undefined
    property real borderWidth: 1
    property real focusedBorderWidth: 2
    property color fillColor: "transparent"
    property real leftPadding: 16
    property real rightPadding: 16
    property real topPadding: 16
    property real bottomPadding: 16
    property int keyboardType: TvInput.KeyboardType.Alphabetic
    property int textFieldType: TvInput.TextFieldType.Other
    property int inputPurpose: TvInput.InputPurpose.Text
    property var suggestionFetcher: null
    property var recentSuggestions: []
    property bool preferSystemIme: true
    property bool hostedInDialog: false
    // A submission typed on the platform input method leaves its entry open
    // for the host to judge; a refused text is edited on at once.
    property bool keepsEntryOnSubmit: false
    // The text takes no edits (the host is busy with it).
    property bool readOnly: false
    // The dialog to close when text is submitted from the keyboard (hostedInDialog).
    property var hostDialog: null

    readonly property bool isKeyboardVisible: logic.isKeyboardVisible
    readonly property string errorText: logic.errorText
    readonly property alias fieldState: logic
    // The on-screen keyboard, once it first opened; null before.
    readonly property alias keyboard: keyboardLoader.item

    signal submitted(string text)
    signal keyboardVisibilityReported(bool visible)

    property Item _previousFocus: null
    property Item _hostFocus: null
    readonly property bool _displayFocused: isFocused || logic.isKeyboardVisible
    readonly property bool _masked: textFieldType === TvInput.TextFieldType.Password

    function openKeyboard() {
        const current = field.Window.activeFocusItem
        if (current !== hiddenInput && current !== keyboardLoader.item) {
            if (!logic.overlayShowing)
                field._previousFocus = current
            field._hostFocus = current
        }
        logic.openKeyboard()
    }
    // A key that reached the host first (the host's key handler calls this
    // before its own keys): typed text goes into the field and opens text
    // entry, so no letter typed right after the frame shows is lost. True
    // when taken.
    function takeTypedKey(event) {
        const current = field.Window.activeFocusItem
        if (!logic.isSystemImeActive && current !== hiddenInput && current !== keyboardLoader.item)
            field._hostFocus = current
        return logic.typeFromHost(event.key, event.text)
    }
    function closeKeyboard(submit) {
        logic.closeKeyboard(submit === undefined ? true : submit)
    }
    function switchToSystemKeyboard() {
        logic.switchToSystemKeyboard()
    }
    function validate() {
        const message = logic.validate()
        return message.length > 0 ? message : null
    }

    implicitWidth: 320
    implicitHeight: box.height + (errorLabel.visible ? errorLabel.height + 6 : 0)
    onTextChanged: logic.text = text
    onPreferSystemImeChanged: logic.preferSystemIme = preferSystemIme

    TvTextFieldState {
        id: logic
        text: field.text
        preferSystemIme: field.preferSystemIme
        hostedInDialog: field.hostedInDialog
        keepsEntryOnSubmit: field.keepsEntryOnSubmit
        readOnly: field.readOnly
        textFieldType: field.textFieldType
        onTextChanged: if (field.text !== text) field.text = text
        onSubmitted: value => field.submitted(value)
        onKeyboardVisibilityChanged: visible => field.keyboardVisibilityReported(visible)
        onShowOverlayRequested: {
            keyboardLoader.active = true
            overlay.open()
            keyboardLoader.item.forceActiveFocus()
        }
        onFocusKeyboardRequested: if (overlay.visible) keyboardLoader.item.forceActiveFocus()
        onCloseOverlayRequested: overlay.close()
        onCloseHostDialogRequested: if (field.hostDialog) field.hostDialog.close()
        onRestoreFocusRequested: {
            const previous = field._previousFocus
            field._previousFocus = null
            if (previous && previous.visible && previous.enabled && previous.Window.window)
                previous.forceActiveFocus()
        }
        onSystemInputFocusRequested: attempt => {
            if (!hiddenInput.activeFocus)
                hiddenInput.forceActiveFocus()
            Qt.inputMethod.show()
            if (attempt === 0)
                field.scrollToCaret()
        }
        onSystemInputReleased: hadFocus => {
            hiddenInput.focus = false
            const host = field._hostFocus
            if (hadFocus && host && host.visible && host.enabled)
                host.forceActiveFocus()
        }
        onStateChanged: field.scrollToCaret()
    }

    function scrollToCaret() {
        Qt.callLater(() => {
            if (!flick.width)
                return
            let target = flick.contentWidth - flick.width
            if (caret.visible)
                target = caret.x + caret.width / 2 - flick.width / 2
            flick.contentX = Math.max(0, Math.min(target, flick.contentWidth - flick.width))
        })
    }

    Rectangle {
        id: box
        width: parent.width
        height: Math.max(field.textPixelSize * 1.4, 20) + field.topPadding + field.bottomPadding
        radius: field.borderRadius
        color: field.fillColor
        border.width: field._displayFocused ? field.focusedBorderWidth : field.borderWidth
        border.color: {
            if (field._displayFocused) {
                if (field.focusedBorderColor !== undefined)
                    return field.focusedBorderColor
                return logic.errorText.length > 0 ? "#FFFF5252" : "#FFFFFFFF"
            }
            return logic.errorText.length > 0 ? "#FFFF5252" : field.borderColor
        }
        Behavior on border.color { ColorAnimation { duration: 200 } }

        TextInput {
            id: hiddenInput
            anchors.fill: parent
            anchors.leftMargin: field.leftPadding
            anchors.rightMargin: field.rightPadding
            verticalAlignment: TextInput.AlignVCenter
            opacity: logic.isSystemImeActive ? 0.01 : 0
            enabled: logic.isSystemImeActive
            activeFocusOnTab: false
            readOnly: !logic.isSystemImeActive || field.readOnly
            cursorVisible: logic.isSystemImeActive
            echoMode: field._masked ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            inputMethodHints: {
                switch (field.inputPurpose) {
                case TvInput.InputPurpose.Url: return Qt.ImhUrlCharactersOnly
                case TvInput.InputPurpose.Email: return Qt.ImhEmailCharactersOnly
                case TvInput.InputPurpose.Numeric: return Qt.ImhFormattedNumbersOnly
                default: return Qt.ImhNone
                }
            }
            text: field.text
            onTextEdited: field.text = text
            onActiveFocusChanged: logic.systemInputFocusChanged(activeFocus)
            onAccepted: logic.submitSystemIme(text)
            Keys.priority: Keys.AfterItem
            Keys.onPressed: event => {
                event.accepted = logic.handleSystemInputKey(event.key, event.isAutoRepeat ? TvInput.KeyPhase.Repeat
                                                                                          : TvInput.KeyPhase.Down)
            }
        }

        Row {
            id: contentRow
            anchors.fill: parent
            anchors.leftMargin: field.leftPadding
            anchors.rightMargin: field.rightPadding
            spacing: 8

            Text {
                id: prefix
                visible: field.prefixIcon.length > 0
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: field.prefixIcon
                color: field.prefixIconColor
                font.family: field.prefixIconFontFamily.length > 0 ? field.prefixIconFontFamily : Qt.application.font.family
                font.pixelSize: field.prefixIconFontFamily.length > 0 ? 20 : 18
            }

            Flickable {
                id: flick
                width: contentRow.width - (prefix.visible ? prefix.width + contentRow.spacing : 0)
                height: contentRow.height
                interactive: false
                clip: true
                contentWidth: line.width
                contentHeight: height
                Behavior on contentX { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }

                Row {
                    id: line
                    // At the reading side: a line shorter than the field
                    // (the hint, a short text) stands at its right edge in a
                    // right-to-left layout, the room kept after the text
                    // beyond that edge.
                    x: field.LayoutMirroring.enabled
                       ? Math.max(0, flick.width - width + (line.readsFromRight ? 0 : tail.width)) : 0
                    height: flick.height
                    // The caret stands where the typed text ends as it
                    // reads: a left-to-right word typed in a right-to-left
                    // field keeps its caret at its right.
                    readonly property bool readsFromRight: field.text.length > 0 ? logic.textRightToLeft
                                                                                 : field.LayoutMirroring.enabled
                    LayoutMirroring.enabled: false
                    layoutDirection: readsFromRight ? Qt.RightToLeft : Qt.LeftToRight
                    readonly property string shown: field._masked ? "\u2022".repeat(field.text.length) : field.text
                    readonly property int caretAt: Math.max(0, Math.min(logic.caretPosition, field.text.length))

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: field.text.length === 0
                        textFormat: Text.PlainText
                        text: field.hintText
                        color: field.hintColor
                        font.pixelSize: field.hintPixelSize
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        objectName: "tvFieldTextBeforeCaret"
                        text: line.shown.substring(0, line.caretAt)
                        color: field.textColor
                        font.pixelSize: field.textPixelSize
                    }
                    Item {
                        id: caret
                        objectName: "tvFieldCaret"
                        visible: logic.isKeyboardVisible
                        width: visible ? 4 : 0
                        height: parent.height
                        Rectangle {
                            id: caretBar
                            x: 2
                            anchors.verticalCenter: parent.verticalCenter
                            width: 2
                            height: 17.6
                            color: "white"
                            SequentialAnimation on opacity {
                                // Blinks only while the caret shows.
                                running: caret.visible && (field.isFocused || logic.isKeyboardVisible)
                                loops: Animation.Infinite
                                NumberAnimation { from: 1; to: 0; duration: 500 }
                                NumberAnimation { from: 0; to: 1; duration: 500 }
                            }
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: line.shown.substring(line.caretAt)
                        color: field.textColor
                        font.pixelSize: field.textPixelSize
                    }
                    Item {
                        id: tail
                        width: 24
                        height: 1
                    }
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: !logic.isSystemImeActive || !hiddenInput.activeFocus
            onClicked: {
                if (logic.isSystemImeActive)
                    hiddenInput.forceActiveFocus()
                else
                    field.openKeyboard()
            }
        }
    }

    Text {
        id: errorLabel
        visible: logic.errorText.length > 0
        anchors.top: box.bottom
        anchors.topMargin: 6
        x: 4
        textFormat: Text.PlainText
        text: logic.errorText
        color: "#FFFF5252"
        font.pixelSize: 12
    }

    T.Popup {
        id: overlay
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: T.Popup.NoAutoClose
        background: Rectangle { color: "#03000000" }
        // The keyboard is made when it first opens and kept: every field made
        // its whole keyboard (some fifty keys) with itself, and the paste
        // key's glyph alone sent the font fallback through about ninety
        // system fonts (some 60 ms of processor time at each start).
        contentItem: Loader {
            id: keyboardLoader
            focus: true
            active: false
            sourceComponent: CustomKeyboard {
                focus: true
                controller: logic.keyboardController
                keyboardType: field.keyboardType
                inputPurpose: field.inputPurpose
                suggestionFetcher: field.suggestionFetcher
                recentSuggestions: field.recentSuggestions
            }
        }
        onClosed: logic.overlayClosed()
    }
}
