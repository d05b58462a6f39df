import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Connect to Server": an address field, the failure of the last attempt,
// the certificate question after a certificate failure, Cancel and Connect.
FocusRestoringDialog {
    id: dialog
    property ServerSelectScreenModel vm
    property color errorColor: "#FFEF4444"

    // An address to connect to as soon as the dialog is shown (given at start).
    property string startAddress

    // Back closes it from the address field too, as from its buttons.
    textFieldKeepsBack: false
    onAboutToShow: {
        vm.dialogOpen = true
        addressField.text = startAddress
    }
    onOpened: {
        addressField.forceActiveFocus()
        if (startAddress.length > 0) {
            startAddress = ""
            submit()
        }
    }
    onClosed: vm.dialogOpen = false

    function openWith(address) {
        startAddress = address
        open()
    }
    function submit() { vm.submitAddress(addressField.text) }

    Connections {
        target: dialog.vm
        function onDialogCloseRequested() { dialog.close() }
        function onDialogFocusRequested(control) {
            if (control === ServerSelectScreenModel.AllowSelfSigned && allowButton.visible)
                allowButton.forceActiveFocus()
            else
                connectButton.forceActiveFocus()
        }
    }

    AllowSelfSignedDialog {
        id: trustDialog
        onAnswered: yes => { if (yes) dialog.vm.retryWithTrustedCertificate(true) }
    }

    Rectangle {
        width: Math.min(480, (dialog.parent ? dialog.parent.width : 480) - 48)
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.97)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 14
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: L10n.tr.connectToServer
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            AuthTextField {
                id: addressField
                objectName: "addServerAddress"
                width: parent.width
                label: L10n.tr.serverAddress
                hint: L10n.tr.serverAddressHint
                urlInput: true
                busy: dialog.vm.dialogConnecting
                foreground: Theme.colors.onSurface
                recentSuggestions: dialog.vm.recentAddresses
                onSubmitted: dialog.submit()
            }
            Text {
                objectName: "addServerError"
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: dialog.vm.dialogError
                color: dialog.errorColor
                font.pixelSize: 13
                wrapMode: Text.WordWrap
            }
            ChromeButton {
                id: allowButton
                objectName: "addServerAllowSelfSigned"
                anchors.left: parent.left
                visible: dialog.vm.dialogHasPendingSelfSigned
                enabled: !dialog.vm.dialogConnecting
                text: L10n.tr.settingsAllowSelfSignedCerts
                minHeight: 40
                fontSize: 14
                pressAction: () => {
                    trustDialog.fingerprint = dialog.vm.dialogPendingFingerprint()
                    trustDialog.open()
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                ChromeButton {
                    id: cancelButton
                    objectName: "addServerCancel"
                    enabled: !dialog.vm.dialogConnecting
                    text: L10n.tr.cancel
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => dialog.close()
                    KeyNavigation.right: connectButton
                }
                ChromeButton {
                    id: connectButton
                    objectName: "addServerConnect"
                    enabled: !dialog.vm.dialogConnecting
                    text: dialog.vm.dialogConnecting ? "" : L10n.tr.connect
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => dialog.submit()
                    KeyNavigation.left: cancelButton
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 20; height: 20
                        visible: dialog.vm.dialogConnecting
                        running: visible
                    }
                }
            }
        }
    }
}
