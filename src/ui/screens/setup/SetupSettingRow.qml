import QtQuick
import TarvoTV
import TarvoTV.Design

// A row of the playback section: title, optional description, and what it
// is set to at the end.
SetupFocusable {
    id: row

    property string title
    property string description
    default property alias trailing: trailingHolder.data

    implicitHeight: panel.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.focusable: true

    SetupFocusPanel {
        id: panel
        width: parent.width
        radius: Theme.radius(10)
        padH: 16
        padV: 12
        focused: row.focused
        Item {
            width: parent.width
            height: Math.max(texts.implicitHeight, trailingHolder.childrenRect.height)
            Column {
                id: texts
                anchors.left: parent.left
                anchors.right: trailingHolder.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Text {
                    width: parent.width
                    visible: row.description.length > 0
                    text: row.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                }
            }
            Item {
                id: trailingHolder
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }
}
