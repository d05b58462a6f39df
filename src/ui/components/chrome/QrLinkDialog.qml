import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// On TV, where no browser is at hand: the address as a QR code to open on a
// phone, and "Open Link" to launch it here.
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
            Text { width: parent.width; textFormat: Text.PlainText; text: dialog.title; color: Theme.colors.onSurface; font.pixelSize: 20; font.weight: Font.DemiBold; elide: Text.ElideRight }
            Item { width: 1; height: 8 }
            Rectangle {
                objectName: "qrFrame"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: qr.valid
                width: qr.width + 24
                height: qr.height + 24
                radius: 12
                color: Theme.colors.onSurface
                QrCode {
                    id: qr
                    objectName: "qrCode"
                    x: 12; y: 12
                    // Whole pixels per module, at most 220 wide.
                    width: moduleCount > 0 ? moduleCount * Math.max(2, Math.floor(220 / moduleCount)) : 0
                    height: width
                    text: dialog.address
                    darkColor: Theme.colors.background
                    lightColor: Theme.colors.onSurface
                }
            }
            Item { width: 1; height: 16 }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.tr.scanWithYourPhone; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13 }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                text: dialog.address
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: 11
            }
            Item { width: 1; height: 16 }
            FocusScope {
                id: openRow
                objectName: "openLinkRow"
                width: parent.width
                height: rowContent.implicitHeight + 24
                activeFocusOnTab: true
                readonly property bool lit: activeFocus && InputModeTracker.keyboardMode || openMouse.containsMouse
                function activate() { dialog.closeWith("open") }
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) {
                        openRow.activate()
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius(8)
                    color: openRow.lit ? Theme.withOpacity(Theme.colors.accent, 0.16) : "transparent"
                    border.width: openRow.lit ? FocusTheme.borderWidth() : 0
                    border.color: Theme.colors.accent
                    Behavior on color { ColorAnimation { duration: 120 } }
                }
                Row {
                    id: rowContent
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    ChromeIcon { icon: "open_in_new"; size: 22; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); anchors.verticalCenter: parent.verticalCenter }
                    Text { text: L10n.tr.openLink; color: Theme.colors.onSurface; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
                }
                MouseArea { id: openMouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: openRow.activate() }
            }
            Item { width: 1; height: 8 }
            ChromeButton { width: parent.width; text: L10n.tr.cancel; pressAction: () => dialog.close() }
        }
    }
    onFinished: result => { if (result === "open") AppDialogs.launch(dialog.address) }
}
