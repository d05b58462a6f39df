import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/server-select": saved and discovered servers, adding one by address,
// Emby Connect, and removing a saved server.
FocusScope {
    id: page
    property var route
    readonly property bool defaultTheme: Theme.id === "velkora"
    readonly property color foreground: defaultTheme ? "white" : Theme.colors.onSurface
    readonly property color errorColor: defaultTheme ? "#FFEF4444" : Theme.semantic.statusRequested
    property string removeId

    ServerSelectScreenModel {
        id: vm
        // Never while the page is still being built.
        onNavigate: location => Qt.callLater(AppRouter.go, location)
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        LoginScaffold {
            id: scaffold
            anchors.fill: parent
            focus: true
            maxContentWidth: 700
            header: Component {
                Item {
                    implicitWidth: brand.implicitWidth
                    implicitHeight: 80 + 24
                    TarvoBrand { id: brand; brandHeight: 80 }
                }
            }
            footer: Component {
                Text {
                    topPadding: 16
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: vm.versionLabel
                    color: Theme.withOpacity(page.foreground, 0.5)
                    font.pixelSize: 12
                }
            }

            Text {
                visible: vm.savedServers.count > 0
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: L10n.tr.savedServers
                color: page.foreground
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Repeater {
                model: vm.savedServers
                AuthServerTile {
                    objectName: "savedServer_" + index
                    focus: index === 0
                    width: parent.width
                    title: model.name
                    detail: model.subtitle
                    emby: model.emby
                    foreground: page.foreground
                    tapAction: () => vm.openSavedServer(model.serverId)
                    longPressAction: () => {
                        page.removeId = model.serverId
                        removeDialog.open()
                    }
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: L10n.tr.discoveredServers
                color: page.foreground
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Repeater {
                model: vm.discoveredServers
                AuthServerTile {
                    objectName: "discoveredServer_" + index
                    width: parent.width
                    title: model.name
                    detail: model.address
                    emby: model.emby
                    foreground: page.foreground
                    enabled: !vm.connecting
                    tapAction: vm.connecting ? null : () => vm.connectToDiscovered(index)
                }
            }
            BusyIndicator {
                visible: vm.discovering
                running: visible
                width: vm.discoveredServers.count === 0 ? 24 : 16
                height: width
            }
            Text {
                visible: !vm.discovering && vm.discoveredServers.count === 0
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: L10n.tr.noneFound
                color: Theme.withOpacity(page.foreground, 0.6)
                font.pixelSize: 14
            }
            Text {
                objectName: "serverSelectError"
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: vm.errorMessage
                color: page.errorColor
                font.pixelSize: 14
                wrapMode: Text.WordWrap
            }
            Grid {
                id: buttons
                readonly property int count: vm.hasPendingSelfSigned ? 3 : 2
                readonly property bool sideBySide: count === 2 && width >= 360
                width: parent.width
                columns: sideBySide ? 2 : 1
                spacing: 8
                ChromeButton {
                    objectName: "allowSelfSignedButton"
                    visible: vm.hasPendingSelfSigned
                    enabled: !vm.connecting
                    width: buttons.sideBySide ? (buttons.width - 8) / 2 : buttons.width
                    icon: "security"
                    text: L10n.tr.settingsAllowSelfSignedCerts
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 48
                    pressAction: () => {
                        trustDialog.fingerprint = vm.pendingFingerprint
                        trustDialog.open()
                    }
                }
                ChromeButton {
                    id: addButton
                    objectName: "addServerButton"
                    focus: vm.savedServers.count === 0
                    enabled: !vm.connecting
                    width: buttons.sideBySide ? (buttons.width - 8) / 2 : buttons.width
                    icon: "add"
                    text: L10n.tr.addServer
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 48
                    pressAction: () => { if (!addDialog.opened) addDialog.open() }
                }
                ChromeButton {
                    objectName: "embyConnectButton"
                    enabled: !vm.connecting
                    width: buttons.sideBySide ? (buttons.width - 8) / 2 : buttons.width
                    serverMark: "emby"
                    text: L10n.tr.embyConnect
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 48
                    pressAction: () => vm.openEmbyConnect()
                }
            }
        }
    }

    AddServerDialog {
        id: addDialog
        objectName: "addServerDialog"
        vm: vm
        errorColor: "#FFEF4444"
    }
    AllowSelfSignedDialog {
        id: trustDialog
        onAnswered: yes => { if (yes) vm.retryWithTrustedCertificate(false) }
    }
    AuthConfirmDialog {
        id: removeDialog
        title: L10n.tr.removeServer
        message: L10n.tr.format("removeServerConfirmation", [vm.serverName(page.removeId)])
        cancelLabel: L10n.tr.cancel
        confirmLabel: L10n.tr.remove
        destructive: true
        onAnswered: yes => { if (yes) vm.deleteServer(page.removeId) }
    }

    AuthInitialFocus { page: page; target: () => page.findTile("savedServer_0") || page.findTile("addServerButton") }

    Component.onCompleted: {
        vm.start()
        const startAddress = vm.takeStartAddress()
        if (startAddress.length > 0) {
            Qt.callLater(() => addDialog.openWith(startAddress))
            return
        }
        Qt.callLater(() => {
            const first = vm.savedServers.count > 0 ? null : addButton
            if (first)
                first.forceActiveFocus()
        })
    }
    Connections {
        target: vm
        function onSavedServersChanged() {
            Qt.callLater(() => {
                if (!page.Window.activeFocusItem || page.Window.activeFocusItem === addButton || !page.Window.activeFocusItem.visible) {
                    const tile = page.findTile("savedServer_0")
                    if (tile)
                        tile.forceActiveFocus()
                }
            })
        }
    }
    function findTile(name) {
        function walk(item) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = walk(item.children[i])
                if (found)
                    return found
            }
            return null
        }
        return walk(scaffold)
    }
}
