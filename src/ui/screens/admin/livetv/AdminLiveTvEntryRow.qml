import QtQuick
import TarvoTV
import TarvoTV.L10n

// A tuner host, guide provider or discovered tuner: its name, its kind or
// address, and its buttons (each disabled when the entry has no id).
Item {
    id: row

    required property string title
    required property string subtitle
    required property bool actionable
    required property int index
    property string namePrefix
    property bool canEdit: false
    property bool canReset: false
    property bool canDelete: false
    property bool canAdd: false
    signal editRequested()
    signal resetRequested()
    signal deleteRequested()
    signal addRequested()

    implicitHeight: Math.max(48, texts.implicitHeight + 12)

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: row.title
            color: FocusTheme.onSurface
            font.pixelSize: 15
            font.weight: Font.Medium
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            visible: row.subtitle !== ""
            textFormat: Text.PlainText
            text: row.subtitle
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
            font.pixelSize: 12
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        AdminPanelButton {
            id: edit
            objectName: row.namePrefix + "Edit_" + row.index
            visible: row.canEdit
            enabled: row.actionable
            icon: "edit"
            accessibleName: L10n.tr.edit + ": " + row.title
            KeyNavigation.right: reset.visible ? reset : remove
            onPressed: row.editRequested()
        }
        AdminPanelButton {
            id: reset
            objectName: row.namePrefix + "Reset_" + row.index
            visible: row.canReset
            enabled: row.actionable
            icon: "refresh"
            accessibleName: L10n.tr.adminReset + ": " + row.title
            KeyNavigation.left: edit
            KeyNavigation.right: remove
            onPressed: row.resetRequested()
        }
        AdminPanelButton {
            id: remove
            objectName: row.namePrefix + "Delete_" + row.index
            visible: row.canDelete
            enabled: row.actionable
            icon: "delete"
            accessibleName: L10n.tr["delete"] + ": " + row.title
            KeyNavigation.left: reset.visible ? reset : edit
            onPressed: row.deleteRequested()
        }
        AdminPanelButton {
            objectName: row.namePrefix + "Add_" + row.index
            visible: row.canAdd
            text: L10n.tr.add
            accessibleName: L10n.tr.add + ": " + row.title
            onPressed: row.addRequested()
        }
    }
}
