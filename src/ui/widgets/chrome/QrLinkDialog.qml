import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// On TV, where no browser is at hand: the address to open on a phone, and
// "Open Link" to launch it here.
FocusRestoringDialog {
    id: dialog
    property string title
    property string address
    onOpened: openRow.forceActiveFocus()

    Rectangle {
        width: 460
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 0
            Text { width: parent.width; text: dialog.title; color: Theme.colors.onSurface; font.pixelSize: 20; font.weight: Font.DemiBold; elide: Text.ElideRight }
            Item { width: 1; height: 16 }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.tr.scanWithYourPhone; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13 }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                text: dialog.address
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: 11
            }
            Item { width: 1; height: 16 }
            ChromeButton {
                id: openRow
                width: parent.width
                text: L10n.tr.openLink
                pressAction: () => dialog.closeWith("open")
            }
            Item { width: 1; height: 8 }
            ChromeButton { width: parent.width; text: L10n.tr.cancel; pressAction: () => dialog.close() }
        }
    }
    onFinished: result => { if (result === "open") AppDialogs.launch(dialog.address) }
}
