import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks before a library is removed from the server. The name is shown as
// plain text in bold (never parsed as markup); Cancel has the focus first,
// and only Delete answers yes.
FocusRestoringDialog {
    id: dialog
    property string libraryName
    signal confirmed()

    onOpened: cancelButton.forceActiveFocus()

    Rectangle {
        objectName: dialog.objectName
        width: Math.max(280, Math.min(440, (dialog.parent ? dialog.parent.width : 472) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                width: parent.width
                text: L10n.tr.adminDeleteLibrary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Column {
                width: parent.width
                Text {
                    width: parent.width
                    text: "Are you sure you want to delete the library"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                    font.pixelSize: 15
                }
                Text {
                    objectName: dialog.objectName + "Name"
                    width: parent.width
                    text: dialog.libraryName + "?"
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: Theme.colors.onSurface
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }
            Text {
                width: parent.width
                text: "This will remove the library from Jellyfin but will NOT delete any files on disk."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 15
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                AdminPanelButton {
                    id: cancelButton
                    objectName: dialog.objectName + "Cancel"
                    text: L10n.tr.cancel
                    KeyNavigation.right: deleteButton
                    onPressed: dialog.close()
                }
                FocusScope {
                    id: deleteButton
                    objectName: dialog.objectName + "Confirm"
                    width: deleteText.implicitWidth + 32
                    height: 40
                    activeFocusOnTab: true
                    KeyNavigation.left: cancelButton
                    Accessible.role: Accessible.Button
                    Accessible.name: deleteText.text
                    Accessible.onPressAction: deleteButton.answer()
                    function answer() {
                        dialog.confirmed()
                        dialog.close()
                    }
                    Keys.onPressed: event => {
                        if (DpadKeys.isSelectKey(event.key)) {
                            if (!event.isAutoRepeat)
                                deleteButton.answer()
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: FocusTheme.cornerRadius(10)
                        color: deleteButton.activeFocus ? "#d32f2f" : "#b71c1c"
                    }
                    FocusRing { anchors.fill: parent; focused: deleteButton.activeFocus; radius: 10; ringColor: "white" }
                    Text {
                        id: deleteText
                        anchors.centerIn: parent
                        text: L10n.tr["delete"]
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    MouseArea { anchors.fill: parent; onClicked: deleteButton.answer() }
                }
            }
        }
    }
}
