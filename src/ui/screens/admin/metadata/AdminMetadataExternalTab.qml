import QtQuick
import TarvoTV
import TarvoTV.L10n

// The External IDs tab: one field per provider the server knows, its
// address pattern under it.
Flickable {
    id: tab
    property AdminMetadataExternalIdsModel externalIds: null
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: body
        x: 16; y: 16
        width: Math.min(tab.width - 32, 860)
        spacing: 12
        Text {
            visible: tab.externalIds.empty
            textFormat: Text.PlainText
            text: L10n.tr.adminNoExternalIds
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
            font.pixelSize: 14
        }
        Repeater {
            model: tab.externalIds.rows
            delegate: Column {
                required property string key
                required property string label
                required property string urlFormat
                required property string value
                width: body.width
                spacing: 4
                AdminMetadataField {
                    objectName: "adminMetadataExternal_" + key
                    width: parent.width
                    label: parent.label
                    text: parent.value
                    onEdited: text => tab.externalIds.setValue(parent.key, text)
                }
                Text {
                    visible: urlFormat !== ""
                    width: parent.width
                    textFormat: Text.PlainText
                    text: urlFormat
                    wrapMode: Text.WrapAnywhere
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
                    font.pixelSize: 12
                }
            }
        }
    }
}
