import QtQuick
import TarvoTV
import TarvoTV.L10n

// The one question through which a server's self-signed certificate is
// trusted. Only that certificate, for that server, is accepted afterwards.
AuthConfirmDialog {
    property string fingerprint
    title: L10n.tr.settingsAllowSelfSignedCerts
    message: L10n.tr.format("trustServerCertificateMessage", [fingerprint])
    cancelLabel: L10n.tr.cancel
    confirmLabel: L10n.tr.enable
    destructive: true
}
