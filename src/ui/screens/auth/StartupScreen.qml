import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/": a brand splash while the start-up decision runs.
FocusScope {
    id: page
    property var route

    StartupScreenModel {
        id: vm
        bootstrap: page.route && page.route.args ? page.route.args.bootstrap === true : false
        // Never while the page is still being built.
        onNavigate: location => Qt.callLater(AppRouter.go, location)
        onSecureStorageWarningRequested: page.openWarning()
    }

    Rectangle { anchors.fill: parent; color: "#FF121416" }

    Column {
        id: splash
        anchors.centerIn: parent
        spacing: 32
        opacity: 0
        NumberAnimation on opacity { from: 0; to: 1; duration: 800; easing.type: Easing.InQuad; running: true }
        TarvoBrand { brandHeight: 64; anchors.horizontalCenter: parent.horizontalCenter }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24; height: 24
            running: true
            opacity: 0.7
            palette.dark: Theme.colors.accent
        }
    }

    // Built only when the warning is asked for: the splash does not show it.
    Loader {
        id: warning
        onLoaded: item.open()
    }
    Connections {
        target: warning.item
        function onAnswered() { vm.secureStorageWarningClosed() }
    }
    function openWarning() {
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

    // The decision starts once the splash has been drawn (or after a second
    // without a frame, for a window that is not shown): a start that knows
    // where to go at once still shows the splash first.
    property bool decisionStarted: false
    function startDecision() {
        if (decisionStarted)
            return
        decisionStarted = true
        vm.start()
    }
    Connections {
        target: page.Window.window
        enabled: !page.decisionStarted
        function onFrameSwapped() { page.startDecision() }
    }
    Timer { interval: 1000; running: !page.decisionStarted; onTriggered: page.startDecision() }
}
