import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The chat page's bottom: the editing bar while a message is edited, the
// composer row (send a photo except on TV and while editing, the emoji
// panel's switch, the text field of at most 1000 characters, send) and,
// while open, the emoji panel. Left and right move along the row.
FocusScope {
    id: composer
    objectName: "chatComposer"
    property ChatThreadScreenModel chat: null
    property var services: null
    readonly property bool tv: FocusEnvironment.isTV
    readonly property alias field: field
    readonly property alias attachButton: attach
    readonly property alias emojiButton: emojiButton
    readonly property alias sendButton: send
    readonly property alias emojiPanel: panelLoader
    signal attachRequested()

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        Rectangle {
            objectName: "chatEditingBar"
            visible: composer.chat && composer.chat.editing
            width: parent.width
            height: visible ? 44 : 0
            color: Theme.withOpacity(FocusTheme.accent, 0.16)
            Row {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 12
                layoutDirection: composer.LayoutMirroring.enabled ? Qt.RightToLeft : Qt.LeftToRight
                AchievementIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    iconKey: "edit"
                    size: 20
                    color: FocusTheme.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20 - 44 - 2 * parent.spacing
                    textFormat: Text.PlainText
                    text: L10n.tr.chatEditing
                    color: FocusTheme.onSurface
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
                ChatIconButton {
                    id: cancelEdit
                    objectName: "chatCancelEdit"
                    anchors.verticalCenter: parent.verticalCenter
                    iconKey: "close"
                    tooltip: L10n.tr.cancel
                    onActivated: { composer.chat.cancelEditing(); field.forceActiveFocus() }
                    KeyNavigation.down: field
                }
            }
        }

        Row {
            id: row
            objectName: "chatComposerRow"
            x: 8
            width: parent.width - 16
            height: 60
            spacing: 4
            layoutDirection: composer.LayoutMirroring.enabled ? Qt.RightToLeft : Qt.LeftToRight

            ChatIconButton {
                id: attach
                objectName: "chatAttachButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !composer.tv && composer.chat && !composer.chat.editing
                enabled: composer.chat && !composer.chat.sending
                iconKey: "add_photo_alternate"
                tooltip: L10n.tr.chatAttach
                onActivated: composer.attachRequested()
            }
            ChatIconButton {
                id: emojiButton
                objectName: "chatEmojiButton"
                anchors.verticalCenter: parent.verticalCenter
                iconKey: composer.chat && composer.chat.emojiOpen ? "keyboard_hide" : "emoji_emotions"
                tooltip: L10n.tr.chatEmoji
                onActivated: {
                    composer.chat.toggleEmoji()
                    if (!composer.chat.emojiOpen)
                        field.forceActiveFocus()
                    else if (emojiButton.activeFocus)
                        Qt.callLater(() => { if (panelLoader.item) panelLoader.item.focusStart() })
                }
            }
            SocialTextField {
                id: field
                objectName: "chatComposerField"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - send.width - emojiButton.width - (attach.visible ? attach.width + row.spacing : 0) - 2 * row.spacing
                focus: true
                hint: L10n.tr.chatHint
                maxLength: 1000
                submits: true
                emoji: true
                onEdited: text => { if (composer.chat) composer.chat.composerText = text }
                onSubmitted: { if (composer.chat) composer.chat.send() }
            }
            ChatIconButton {
                id: send
                objectName: "chatSendButton"
                anchors.verticalCenter: parent.verticalCenter
                busy: composer.chat && composer.chat.sending
                iconKey: composer.chat && composer.chat.editing ? "check" : "send"
                tooltip: L10n.tr.send
                onActivated: composer.chat.send()
            }
        }

        Loader {
            id: panelLoader
            width: parent.width
            height: active ? 256 : 0
            active: composer.chat && composer.chat.emojiOpen
            sourceComponent: ChatEmojiPanel {
                services: composer.services
                onPicked: value => composer.chat.composerText = composer.chat.composerText + value
                onErase: composer.chat.composerText = withoutLast(composer.chat.composerText)
                onLeaveUp: emojiButton.forceActiveFocus()
            }
        }
    }

    // The model clears or fills the text (a send, an edit): the field follows.
    Connections {
        target: composer.chat
        function onComposerTextChanged() {
            if (field.text !== composer.chat.composerText)
                field.text = composer.chat.composerText
        }
    }

    // Left and right walk the row (mirrored right to left) once the text
    // field has no more room to move its cursor.
    function rowItems() {
        return [attach, emojiButton, field, send].filter(item => item.visible && item.enabled)
    }
    function step(delta) {
        const items = rowItems()
        const at = items.findIndex(item => item.activeFocus)
        if (at < 0)
            return false
        const next = at + (composer.LayoutMirroring.enabled ? -delta : delta)
        if (next < 0 || next >= items.length)
            return true
        items[next].forceActiveFocus()
        return true
    }
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
            return
        if (composer.step(event.key === Qt.Key_Right ? 1 : -1))
            event.accepted = true
    }
}
