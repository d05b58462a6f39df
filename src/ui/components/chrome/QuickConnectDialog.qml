import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks for another device's Quick Connect code (digits, at most 8) and
// authorizes it for the current user; the outcome goes to a snack bar.
FocusRestoringDialog {
    id: dialog
    onOpened: field.forceActiveFocus()
    onAboutToShow: field.text = ""

    QuickConnectAuthorizer {
        id: authorizer
        onFinished: message => SnackBarQueue.show(message, 4000)
    }
    function submit() {
        const code = ChromeFormat.quickConnectCode(field.text)
        if (code === "")
            return
        dialog.close()
        authorizer.authorize(code)
    }

    Rectangle {
        width: 400
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            Text { text: L10n.tr.quickConnect; color: Theme.colors.onSurface; font.pixelSize: 20; font.weight: Font.DemiBold }
            TextField {
                id: field
                width: parent.width
                placeholderText: L10n.tr.quickConnectEnterCode
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,8}/ }
                maximumLength: 8
                onAccepted: dialog.submit()
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                ChromeButton { text: L10n.tr.cancel; minHeight: 44; fontSize: 15; pressAction: () => dialog.close() }
                ChromeButton { text: L10n.tr.quickConnectAuthorize; minHeight: 44; fontSize: 15; pressAction: () => dialog.submit() }
            }
        }
    }
}
