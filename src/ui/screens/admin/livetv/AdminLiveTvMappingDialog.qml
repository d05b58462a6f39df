import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// The channel mapping request typed as JSON and sent as it is; text that is
// not JSON is said so and kept.
AdminLiveTvDialogFrame {
    id: dialog

    required property AdminLiveTvScreenModel pageModel
    readonly property LiveTvMappingDialog form: pageModel.mapping

    title: L10n.tr.adminSetChannelMappings
    confirmLabel: L10n.tr.adminApply
    shown: form.visible
    busy: form.busy
    onConfirmed: pageModel.applyMapping()
    onDismissed: pageModel.closeMapping()

    Text {
        width: parent.width
        textFormat: Text.PlainText
        text: L10n.tr.adminMappingJson
        color: FocusTheme.accent
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
    TextArea {
        id: area
        objectName: "adminLiveTvMappingText"
        width: parent.width
        height: Math.max(4, Math.min(8, lineCount)) * font.pixelSize * 1.4 + topPadding + bottomPadding
        activeFocusOnTab: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        placeholderText: L10n.tr.adminMappingJsonHint
        text: dialog.form.text
        color: FocusTheme.onSurface
        font.pixelSize: 14
        font.family: "monospace"
        Accessible.role: Accessible.EditableText
        Accessible.name: L10n.tr.adminMappingJson
        onTextChanged: if (text !== dialog.form.text) dialog.form.text = text
        // Down past the last line, Up above the first: on to the buttons.
        Keys.onPressed: event => {
            if (DpadKeys.isDownKey(event.key) && cursorPosition === length) {
                dialog.cancelButton.forceActiveFocus()
                event.accepted = true
            }
        }
        background: Rectangle {
            radius: FocusTheme.cornerRadius(12)
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
            border.width: area.activeFocus ? 1.6 : 1
            border.color: dialog.form.error !== "" ? "#e5484d"
                          : area.activeFocus ? FocusTheme.accent
                          : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.2)
        }
    }
    Text {
        objectName: "adminLiveTvMappingError"
        width: parent.width
        visible: dialog.form.error !== ""
        textFormat: Text.PlainText
        text: dialog.form.error
        color: "#e5484d"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
}
