import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The whole of a nouveau hero's clamped text (an overview, a biography):
// at most 720 wide and 72 % of the window high, scrolling, with a close
// button for the pointer (Back closes it too).
FocusRestoringDialog {
    id: dialog
    property string text: ""
    readonly property color onSurface: Theme.colors.onSurface

    Rectangle {
        objectName: "nouveauFullOverview"
        readonly property real screenHeight: parent && parent.Window.window ? parent.Window.window.height : 720
        width: Math.min(720, (parent && parent.Window.window ? parent.Window.window.width : 1280) - 40)
        height: Math.min(fullText.implicitHeight + 70, screenHeight * 0.72)
        radius: 16
        color: Theme.colors.surface
        Item {
            objectName: "nouveauFullOverviewClose"
            x: parent.width - width - 6
            y: 6
            width: 36
            height: 36
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.close
            Accessible.onPressAction: dialog.close()
            SfSymbol {
                anchors.centerIn: parent
                icon: "close"
                size: 20
                color: Theme.withOpacity(dialog.onSurface, 0.8)
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.close()
            }
        }
        Flickable {
            x: 28
            y: 42
            width: parent.width - 46
            height: parent.height - 70
            contentHeight: fullText.implicitHeight
            clip: true
            Text {
                id: fullText
                objectName: "nouveauFullText"
                x: 10
                width: parent.width - 20
                text: dialog.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.5
                font.pixelSize: Theme.text.bodyLarge.size || 16
                color: Theme.withOpacity(dialog.onSurface, 0.92)
            }
        }
    }
}
