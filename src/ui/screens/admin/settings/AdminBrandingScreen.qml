import QtQuick
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/settings/branding": the login disclaimer, custom CSS and the
// splash screen switch, saved with the form; the splash picture itself is
// uploaded and removed at once (removal asked first).
SettingsFormPage {
    id: screen
    objectName: "adminBrandingScreen"
    form: SettingsFormModel.Branding

    BrandingSplashModel {
        id: splash
        onConfirmingChanged: if (confirming) confirmDialog.open()
    }

    Rectangle {
        objectName: "adminSplashPreview"
        width: parent.width
        height: width * 9 / 16
        radius: FocusTheme.cornerRadius(16)
        color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.05)
        clip: true
        ArtworkImage {
            id: preview
            anchors.fill: parent
            source: splash.address
            fillMode: Image.PreserveAspectFit
            cornerRadius: 16
        }
        Column {
            anchors.centerIn: parent
            visible: preview.status !== Image.Ready
            spacing: 8
            SfSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "hide_image"
                size: 36
                color: screen.faint
            }
            Text {
                objectName: "adminSplashMissing"
                textFormat: Text.PlainText
                text: L10n.tr.adminBrandingNoSplash
                color: screen.faint
                font.pixelSize: 14
            }
        }
    }
    Row {
        width: parent.width
        spacing: 12
        AdminPanelButton {
            objectName: "adminSplashUpload"
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
            icon: "upload"
            busy: splash.busy
            text: L10n.tr.adminBrandingSplashUpload
            opacity: splash.busy ? 0.5 : 1 // kept focusable: the model refuses while busy
            onPressed: if (!splash.busy) picker.open()
        }
        AdminPanelButton {
            objectName: "adminSplashDelete"
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
            icon: "delete"
            text: L10n.tr["delete"]
            tint: Theme.colors.error || "#FFD32F2F"
            opacity: splash.busy ? 0.5 : 1 // kept focusable: the model refuses while busy
            onPressed: splash.requestDelete()
        }
    }

    FileDialog {
        id: picker
        title: L10n.tr.adminBrandingSplashUpload
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.PNG *.JPG *.JPEG *.WEBP *.GIF *.BMP)"]
        onAccepted: splash.upload(selectedFile)
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminSplashConfirm"
        title: L10n.tr.confirm
        message: splash.confirmMessage
        confirmLabel: L10n.tr["delete"]
        onConfirmed: splash.confirmDelete()
        onClosed: splash.cancelDelete()
    }
}
