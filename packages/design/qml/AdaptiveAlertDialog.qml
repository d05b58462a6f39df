import QtQuick
import QtQuick.Controls
import TarvoTV.Design

// Alert dialog: title, content and a row of actions (AdaptiveDialogAction items).
Dialog {
    id: root
    property string titleText
    property string message
    default property alias actions: actionRow.data
    property Item body: null
    property color backgroundColor: Theme.toolkit.dialogBackground

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    padding: 20

    background: GlassSurface {
        radius: Theme.isApple ? 14 : Theme.radius(Theme.toolkit.dialogRadius)
        color: root.backgroundColor
        reinforced: true
    }
    header: Text {
        visible: root.titleText !== ""
        textFormat: Text.PlainText
        text: root.titleText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
        horizontalAlignment: Theme.isApple ? Text.AlignHCenter : Text.AlignLeft
        wrapMode: Text.Wrap
    }
    contentItem: Column {
        spacing: 12
        Text {
            width: parent.width
            visible: root.message !== ""
            textFormat: Text.PlainText
            text: root.message
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
            horizontalAlignment: Theme.isApple ? Text.AlignHCenter : Text.AlignLeft
        }
        Item { width: parent.width; height: root.body ? root.body.implicitHeight : 0; data: root.body ? [root.body] : [] }
    }
    footer: Item {
        implicitHeight: actionRow.implicitHeight + 24
        Row {
            id: actionRow
            anchors.right: Theme.isApple ? undefined : parent.right
            anchors.horizontalCenter: Theme.isApple ? parent.horizontalCenter : undefined
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }
}
