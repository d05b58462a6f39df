import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One tag list of the parental-control tab: its heading and hint, the tags
// as removable chips, and a field with an add button. A blank field adds
// nothing and keeps its text; a tag given clears it.
Column {
    id: editor

    property bool blocked: false
    property string title
    property string hint
    property var tags: []
    property var parental

    spacing: 8

    function add() {
        if (editor.parental.addTag(editor.blocked, field.text))
            field.text = ""
    }

    AdminSectionLabel { title: editor.title }
    Text {
        width: parent.width
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        text: editor.hint
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
        font.pixelSize: 12
    }
    Flow {
        visible: editor.tags.length > 0
        width: parent.width
        spacing: 8
        Repeater {
            model: editor.tags
            delegate: AdminPanelButton {
                required property string modelData
                objectName: (editor.blocked ? "adminBlockedTag_" : "adminAllowedTag_") + modelData
                icon: "close"
                text: modelData
                accessibleName: L10n.tr.delete + " " + modelData
                onPressed: editor.parental.removeTag(editor.blocked, modelData)
            }
        }
    }
    Row {
        width: parent.width
        spacing: 8
        AdminTextField {
            input.activeFocusOnTab: true
            id: field
            objectName: editor.blocked ? "adminBlockedTagField" : "adminAllowedTagField"
            width: parent.width - addButton.width - 8
            label: L10n.tr.adminAddTag
            hint: L10n.tr.adminAddTag
            onAccepted: editor.add()
        }
        AdminPanelButton {
            id: addButton
            objectName: editor.blocked ? "adminBlockedTagAdd" : "adminAllowedTagAdd"
            anchors.verticalCenter: field.verticalCenter
            icon: "add"
            accessibleName: L10n.tr.adminAddTag
            onPressed: editor.add()
        }
    }
}
