import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Tells that grouping into collections needs the server's library options;
// one button closes it.
FocusRestoringDialog {
    id: notice
    objectName: "groupingNotice"

    Rectangle {
        width: Math.min(480, notice.parent ? notice.parent.width - 48 : 480)
        height: content.implicitHeight + 48
        radius: 16
        color: Theme.colors.surface
        Column {
            id: content
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.groupItemsIntoCollectionsDialogTitle
                font.pixelSize: 20
                font.bold: true
                color: Theme.colors.onSurface
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.groupItemsIntoCollectionsDialogMessage
                font.pixelSize: 14
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
            }
            Button {
                id: okButton
                objectName: "groupingNoticeOk"
                anchors.right: parent.right
                text: L10n.tr.ok
                focus: true
                Accessible.name: text
                onClicked: notice.close()
                Keys.onReturnPressed: notice.close()
                Keys.onEnterPressed: notice.close()
            }
        }
    }
    onOpened: okButton.forceActiveFocus()
}
