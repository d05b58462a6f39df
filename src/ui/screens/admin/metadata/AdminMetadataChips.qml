import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One chip list of the Details tab: its title, an Add button, and each
// value as a removable chip ("None" when empty).
AdminGlassGroup {
    id: editor
    property string title
    property var values: []
    property string key
    signal addRequested()
    signal removeRequested(int index)

    Item {
        width: parent.width
        height: body.implicitHeight + 32
        Column {
            id: body
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            Item {
                width: parent.width
                height: addButton.height
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - addButton.width - 8
                    textFormat: Text.PlainText
                    text: editor.title
                    color: FocusTheme.onSurface
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                AdminPanelButton {
                    id: addButton
                    objectName: "adminMetadataAdd_" + editor.key
                    anchors.right: parent.right
                    icon: "add"
                    text: L10n.tr.add
                    accessibleName: L10n.tr.add + " " + editor.title
                    onPressed: editor.addRequested()
                }
            }
            Text {
                visible: editor.values.length === 0
                textFormat: Text.PlainText
                text: L10n.tr.none
                color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
                font.pixelSize: 14
            }
            Flow {
                visible: editor.values.length > 0
                width: parent.width
                spacing: 8
                Repeater {
                    model: editor.values
                    delegate: AdminPanelButton {
                        required property string modelData
                        required property int index
                        objectName: "adminMetadataChip_" + editor.key + "_" + index
                        icon: "close"
                        text: modelData
                        accessibleName: L10n.tr.delete + " " + modelData
                        onPressed: editor.removeRequested(index)
                    }
                }
            }
        }
    }
}
