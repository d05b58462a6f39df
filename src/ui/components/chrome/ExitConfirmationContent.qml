import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The exit sheet's content: the exit glyph, the question and Cancel (focused
// first) beside Exit.
Item {
    id: content
    property Item cancelButton: cancel
    signal cancelled()
    signal exitChosen()

    width: Math.min(500, box.implicitWidth)
    height: box.implicitHeight

    Rectangle {
        id: box
        anchors.fill: parent
        implicitWidth: Math.min(500, column.implicitWidth + 64)
        implicitHeight: column.implicitHeight + 64
        radius: Theme.radius(Theme.isGlass ? 20 : 16)
        color: Theme.isGlass ? "#D90E1117" : Theme.colors.surface
        border.width: Theme.isGlass ? 1 : 0
        border.color: "#33FFFFFF"
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 0
            ChromeIcon { anchors.horizontalCenter: parent.horizontalCenter; icon: "exit_to_app"; size: 40; color: Theme.colors.accent }
            Item { width: 1; height: 24 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.tr.exitApp
                color: Theme.colors.onSurface
                font.pixelSize: 28
                font.weight: Font.DemiBold
            }
            Item { width: 1; height: 12 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 436)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: L10n.tr.exitAppConfirmation
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 18
            }
            Item { width: 1; height: 24 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                ExitDialogButton { id: cancel; objectName: "ExitDialogCancel"; text: L10n.tr.cancel; focus: true; onActivated: content.cancelled() }
                ExitDialogButton { objectName: "ExitDialogExit"; text: L10n.tr.exit; onActivated: content.exitChosen() }
            }
        }
    }
}
