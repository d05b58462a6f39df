import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The 4-digit PIN dialog over a PinEntryState: keypad for pointer, remote and
// gamepad, digit keys of the keyboard, and the back keys (Backspace among
// them) that close it with false. A tap outside does not close it.
FocusRestoringDialog {
    id: dialog
    property PinEntryState entry: null
    readonly property color errorColor: Theme.colors.error ? Theme.colors.error : Theme.semantic.statusError

    barrierDismissible: false

    // Starts `pinEntry` unless it is open already, and shows it.
    function show(pinEntry) {
        entry = pinEntry
        if (!entry.open)
            entry.start()
        open()
    }

    onOpened: focusNav(0)
    onClosed: {
        if (entry && entry.open)
            entry.cancel()
    }
    Connections {
        target: dialog.entry
        function onFinished(ok) { dialog.closeWith(ok) }
    }

    function navItem(index) {
        if (index < 12)
            return keys.itemAt(index)
        return index === 12 ? forgotButton : cancelButton
    }
    function focusNav(index) {
        const item = navItem(index)
        if (item && item.visible)
            item.forceActiveFocus()
    }
    function navIndexOf(item) {
        for (let i = 0; i < 14; ++i) {
            if (navItem(i) === item)
                return i
        }
        return -1
    }
    // Arrow keys over the keypad (three columns) and the bottom row.
    function moveFrom(index, key) {
        let target = -1
        const hasForgot = forgotButton.visible
        if (index < 12) {
            const row = Math.floor(index / 3), col = index % 3
            if (DpadKeys.isLeftKey(key) && col > 0) target = index - 1
            else if (DpadKeys.isRightKey(key) && col < 2) target = index + 1
            else if (DpadKeys.isUpKey(key) && row > 0) target = index - 3
            else if (DpadKeys.isDownKey(key)) target = row < 3 ? index + 3 : (col === 0 && hasForgot ? 12 : 13)
        } else if (DpadKeys.isUpKey(key)) {
            target = index === 12 ? 9 : 11
        } else if (DpadKeys.isLeftKey(key) && index === 13 && hasForgot) {
            target = 12
        } else if (DpadKeys.isRightKey(key) && index === 12) {
            target = 13
        }
        if (target < 0)
            return false
        focusNav(target)
        return true
    }

    FocusScope {
        id: body
        objectName: "pinEntryBody"
        width: 360
        height: column.implicitHeight + 56
        focus: true

        function handle(event, released) {
            if (!dialog.entry || DpadKeys.isBackKey(event.key))
                return false
            const phase = released ? 2 : (event.isAutoRepeat ? 1 : 0)
            if (dialog.entry.handleKey(event.key, event.text, phase))
                return true
            if (!released && DpadKeys.isDirectional(event.key)) {
                const index = dialog.navIndexOf(body.Window.activeFocusItem)
                return index >= 0 && dialog.moveFrom(index, event.key)
            }
            return false
        }
        Keys.onPressed: event => { event.accepted = handle(event, false) }
        Keys.onReleased: event => { event.accepted = handle(event, true) }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius(20)
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        }

        Column {
            id: column
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 14

            SignInGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "lock"
                size: 40
                color: Theme.colors.accent
            }
            Text {
                objectName: "pinTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: dialog.entry ? dialog.entry.title : ""
                color: Theme.colors.onSurface
                font.pixelSize: 22
                font.weight: Font.Bold
            }
            Text {
                objectName: "pinSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: dialog.entry ? dialog.entry.subtitle : ""
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                Repeater {
                    model: dialog.entry ? dialog.entry.pinLength : 4
                    Rectangle {
                        width: 16
                        height: 16
                        radius: 8
                        readonly property bool filled: dialog.entry && index < dialog.entry.enteredCount
                        color: filled ? Theme.colors.accent : "transparent"
                        border.width: 2
                        border.color: filled ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.5)
                    }
                }
            }
            Text {
                objectName: "pinError"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                visible: text !== ""
                textFormat: Text.PlainText
                text: dialog.entry ? dialog.entry.errorMessage : ""
                color: dialog.errorColor
                font.pixelSize: 14
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                spacing: 14
                Repeater {
                    id: keys
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "clear", "0", "backspace"]
                    PinKey {
                        objectName: "pinKey_" + modelData
                        index: model.index
                        label: modelData.length === 1 ? modelData : ""
                        glyph: modelData.length === 1 ? "" : modelData
                        accessibleName: modelData === "clear" ? L10n.tr.pinClear
                                      : modelData === "backspace" ? L10n.tr.pinBackspace : modelData
                        onPressedKey: {
                            if (!dialog.entry)
                                return
                            if (modelData === "clear")
                                dialog.entry.pressClear()
                            else if (modelData === "backspace")
                                dialog.entry.pressBackspace()
                            else
                                dialog.entry.pressDigit(Number(modelData))
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: cancelButton.implicitHeight
                ChromeButton {
                    id: forgotButton
                    objectName: "pinForgot"
                    anchors.left: parent.left
                    visible: dialog.entry !== null && dialog.entry.forgotAvailable
                    text: L10n.tr.pinForgot
                    minHeight: 44
                    fontSize: 15
                    pressAction: () => dialog.entry.forgot()
                }
                ChromeButton {
                    id: cancelButton
                    objectName: "pinCancel"
                    anchors.right: parent.right
                    text: L10n.tr.cancel
                    minHeight: 44
                    fontSize: 15
                    pressAction: () => dialog.entry ? dialog.entry.cancel() : dialog.close()
                }
            }
        }
    }
}
