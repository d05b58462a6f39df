import QtQuick
import TarvoTV
import TarvoTV.L10n

// The warning that the keyring refused to keep a sign-in (it holds for this
// run only), built when its notice asks for it; closing it goes on.
Item {
    id: host
    property SecureStorageNotice notice: null

    Loader {
        id: warning
        onLoaded: item.open()
    }
    Connections {
        target: host.notice
        function onRequested() {
            if (warning.item) {
                warning.item.open()
                return
            }
            warning.setSource(Qt.resolvedUrl("AuthConfirmDialog.qml"), {
                title: L10n.tr.secureStorageUnavailable,
                message: L10n.tr.secureStorageUnavailableMessage,
                confirmLabel: L10n.tr.ok
            })
        }
    }
    Connections {
        target: warning.item
        function onAnswered() { host.notice.close() }
    }
}
