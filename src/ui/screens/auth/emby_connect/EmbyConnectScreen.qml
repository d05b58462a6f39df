import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Sign-in with an Emby Connect account: credentials, the linked servers, and
// the connection to the one picked (made at once when there is only one).
FocusScope {
    id: page
    objectName: "embyConnectScreen"
    property var route: null
    readonly property bool tv: FormFactor.isTV
    readonly property color foreground: Theme.colors.onSurface
    readonly property int phase: vm.phase
    property bool tvKeyboardVisible: false
    focus: true

    EmbyConnectScreenModel {
        id: vm
        onNavigationRequested: location => AppRouter.go(location)
    }

    function signIn() { vm.signIn(nameField.text, passwordField.text) }

    function focusInitial() {
        if (page.phase === EmbyConnectScreenModel.Credentials || page.phase === EmbyConnectScreenModel.Authenticating)
            nameField.forceActiveFocus()
        else if (page.phase === EmbyConnectScreenModel.ServerList)
            serverList.focusFirst()
    }
    Component.onCompleted: Qt.callLater(focusInitial)
    onPhaseChanged: Qt.callLater(focusInitial)

    // Brings a field near the top of the page (12 % down), animated.
    function scrollIntoView(item) {
        const flick = frame.flickable
        if (!item || !flick)
            return
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        scroll.to = Math.max(0, Math.min(y - flick.height * 0.12, flick.contentHeight - flick.height))
        scroll.restart()
    }
    NumberAnimation { id: scroll; target: frame.flickable; property: "contentY"; duration: 220; easing.type: Easing.OutCubic }

    function handleTvKeyboardVisibility(visible, field) {
        if (page.tvKeyboardVisible !== visible)
            page.tvKeyboardVisible = visible
        if (visible)
            Qt.callLater(() => page.scrollIntoView(field))
    }

    LoginScaffold {
        id: frame
        anchors.fill: parent
        focus: true
        maxContentWidth: 700
        header: Component {
            Item {
                implicitWidth: brand.implicitWidth
                implicitHeight: 80 + 24
                TarvoBrand { id: brand; brandHeight: 80; anchors.horizontalCenter: parent.horizontalCenter }
            }
        }
        footer: Component {
            Item {
                height: page.tv && page.tvKeyboardVisible ? 280 : 0
                Behavior on height { NumberAnimation { duration: 180 } }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            ServerTypeIcon { objectName: "embyConnectMark"; serverKind: "emby"; size: 28; color: "#52B54B"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: L10n.tr.embyConnect
                color: page.foreground
                font.pixelSize: 24
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: L10n.tr.embyConnectSignInSubtitle
            color: Theme.withOpacity(page.foreground, 0.7)
            font.pixelSize: 15
        }
        Item { width: 1; height: 8 }

        // Credentials form.
        Column {
            id: credentials
            width: parent.width
            spacing: 14
            visible: page.phase === EmbyConnectScreenModel.Credentials || page.phase === EmbyConnectScreenModel.Authenticating
            readonly property bool authenticating: page.phase === EmbyConnectScreenModel.Authenticating

            EmbyConnectField {
                id: nameField
                objectName: "accountField"
                width: parent.width
                label: L10n.tr.emailOrUsername
                fieldEnabled: !credentials.authenticating
                downItem: passwordField
                onKeyboardVisibilityReported: visible => page.handleTvKeyboardVisibility(visible, nameField)
            }
            EmbyConnectField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                label: L10n.tr.password
                isPassword: true
                fieldEnabled: !credentials.authenticating
                upItem: nameField
                downItem: page.tv ? null : signInButton
                onSubmitted: page.signIn()
                onKeyboardVisibilityReported: visible => page.handleTvKeyboardVisibility(visible, passwordField)
            }
            Text {
                objectName: "credentialsError"
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: credentials.visible ? vm.errorText : ""
                color: Theme.semantic.statusRequested
                font.pixelSize: 14
            }
            Row {
                width: parent.width
                spacing: 12
                EmbyConnectButton {
                    id: backButton
                    width: (parent.width - 12) / 2
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    text: L10n.tr.back
                    enabled: !credentials.authenticating
                    pressAction: () => vm.back()
                    KeyNavigation.right: signInButton
                    KeyNavigation.up: passwordField
                }
                EmbyConnectButton {
                    id: signInButton
                    objectName: "signInButton"
                    width: (parent.width - 12) / 2
                    icon: "login"
                    text: L10n.tr.signIn
                    enabled: !credentials.authenticating
                    busy: credentials.authenticating
                    pressAction: () => page.signIn()
                    KeyNavigation.left: backButton
                    KeyNavigation.up: passwordField
                }
            }
        }

        // Linked servers.
        Column {
            id: serverList
            width: parent.width
            spacing: 6
            visible: page.phase === EmbyConnectScreenModel.ServerList
            function focusFirst() {
                const first = tiles.itemAt(0)
                if (first)
                    first.forceActiveFocus()
                else
                    retryButton.forceActiveFocus()
            }
            Text {
                text: L10n.tr.selectAServer
                color: page.foreground
                font.pixelSize: 17
                font.weight: Font.Bold
                bottomPadding: 4
            }
            Repeater {
                id: tiles
                model: serverList.visible ? vm.servers : null
                EmbyConnectServerTile {
                    objectName: "serverTile" + index
                    width: serverList.width
                    name: model.name
                    address: model.address
                    onActivated: vm.connectToServer(index)
                    Keys.onUpPressed: event => {
                        const previous = tiles.itemAt(index - 1)
                        if (previous)
                            previous.forceActiveFocus()
                        event.accepted = previous !== null
                    }
                    Keys.onDownPressed: event => {
                        const next = tiles.itemAt(index + 1)
                        if (next)
                            next.forceActiveFocus()
                        else
                            retryButton.forceActiveFocus()
                        event.accepted = true
                    }
                }
            }
            Text {
                objectName: "serverListError"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: serverList.visible ? vm.errorText : ""
                color: Theme.semantic.statusRequested
                font.pixelSize: 14
                topPadding: 4
            }
            Item { width: 1; height: 6 }
            Row {
                width: parent.width
                spacing: 12
                EmbyConnectButton {
                    id: listBackButton
                    width: (parent.width - 12) / 2
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    text: L10n.tr.back
                    pressAction: () => vm.back()
                    KeyNavigation.right: retryButton
                    Keys.onUpPressed: event => {
                        const last = tiles.itemAt(tiles.count - 1)
                        if (last)
                            last.forceActiveFocus()
                        event.accepted = last !== null
                    }
                }
                EmbyConnectButton {
                    id: retryButton
                    width: (parent.width - 12) / 2
                    icon: "refresh"
                    text: L10n.tr.tryAgain
                    pressAction: () => vm.resetAfterError()
                    KeyNavigation.left: listBackButton
                    Keys.onUpPressed: event => {
                        const last = tiles.itemAt(tiles.count - 1)
                        if (last)
                            last.forceActiveFocus()
                        event.accepted = last !== null
                    }
                }
            }
        }

        // Connecting to the picked server.
        Column {
            width: parent.width
            spacing: 12
            visible: page.phase === EmbyConnectScreenModel.ConnectingToServer
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
                width: 28
                height: 28
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr.connectingToServerEllipsis
                color: Theme.withOpacity(page.foreground, 0.7)
                font.pixelSize: 15
            }
        }
    }
}
