import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One chosen server folder: its icon, the path in a monospace face and a
// remove button (without action while `removable` is false).
Item {
    id: row
    required property string path
    property bool removable: true
    property alias removeButton: remove
    signal removeRequested()

    implicitWidth: 360
    implicitHeight: 40

    SfSymbol {
        id: folderIcon
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon: "folder"
        size: 20
        color: FocusTheme.accent
    }
    Text {
        anchors.left: folderIcon.right
        anchors.leftMargin: 12
        anchors.right: remove.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: row.path
        color: FocusTheme.onSurface
        font.family: "monospace"
        font.pixelSize: 13
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignLeft
    }
    AdminPanelButton {
        id: remove
        objectName: "adminLibraryPathRemove_" + row.path
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        icon: "remove_circle_outline"
        accessibleName: L10n.tr.adminRemovePath + " " + row.path
        opacity: row.removable ? 1 : 0.4
        onPressed: if (row.removable) row.removeRequested()
    }
}
