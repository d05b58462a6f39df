import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The account menu: one card per stored user of every stored server, a card
// to add a user, and the server, sign-out and (without the bottom bar, away
// from TV) settings, Quick Connect and remote-control buttons.
FocusRestoringDialog {
    id: dialog
    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool extraButtons: !isTV && !NavigationChrome.usesBottomNavbar()
    readonly property color accent: FocusTheme.primary

    onAboutToShow: accounts.loadAccounts()
    onOpened: focusTimer.start()

    AccountDialogState {
        id: accounts
        onCloseAndGo: route => { dialog.close(); AppRouter.go(route) }
        onCloseRequested: dialog.close()
        onAccountsChanged: focusTimer.start()
    }
    Timer {
        id: focusTimer
        interval: 0
        onTriggered: {
            const i = accounts.activeIndex
            const card = i >= 0 ? cardRepeater.itemAt(i) : addCard
            if (card)
                card.forceActiveFocus()
        }
    }

    Rectangle {
        objectName: "accountPanel"
        // 520 to 800 wide, but never past the window's 24-pixel inset (a phone
        // is narrower than 520).
        readonly property real roomX: (dialog.parent ? dialog.parent.width : 848) - 48
        readonly property real roomY: (dialog.parent ? dialog.parent.height : 808) - 48
        width: Math.max(0, Math.min(roomX, Math.max(520, Math.min(800, roomX))))
        height: Math.max(0, Math.min(roomY, 760, content.implicitHeight + 40))
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        border.width: Theme.borders.chipBorder.width
        border.color: Theme.borders.chipBorder.color
        Flickable {
            anchors.fill: parent
            anchors.topMargin: 20
            anchors.bottomMargin: 20
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: content
                width: parent.width
                Item {
                    width: parent.width
                    height: 56
                    Text {
                        x: 24
                        width: parent.width - 48 - (closeButton.visible ? 54 : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.switchUser
                        color: Theme.colors.onSurface
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    FocusScope {
                        id: closeButton
                        objectName: "accountClose"
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.tr.close
                        visible: !dialog.isTV
                        enabled: !accounts.busy
                        activeFocusOnTab: visible && enabled
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44; height: 44
                        function activate() { dialog.close(); return true }
                        Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
                        Rectangle {
                            objectName: "accountCloseFocusFrame"
                            anchors.fill: parent
                            radius: 22
                            color: closeButton.activeFocus ? Theme.withOpacity(dialog.accent, 0.16) : Theme.withOpacity(Theme.colors.onSurface, 0.06)
                            border.width: closeButton.activeFocus ? FocusTheme.borderWidth() : 1
                            border.color: closeButton.activeFocus ? dialog.accent : Theme.withOpacity(Theme.colors.onSurface, 0.12)
                            ChromeIcon { anchors.centerIn: parent; icon: "close"; size: 22; color: closeButton.activeFocus ? dialog.accent : Theme.colors.onSurface }
                        }
                        MouseArea { anchors.fill: parent; onClicked: closeButton.activate() }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
                Item { width: 1; height: 16 }
                Flickable {
                    id: strip
                    x: 24
                    width: parent.width - 48
                    height: 228
                    contentWidth: Math.max(width, cards.implicitWidth)
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    Row {
                        id: cards
                        spacing: 20
                        x: Math.max(0, (strip.width - implicitWidth) / 2)
                        y: 12
                        Repeater {
                            id: cardRepeater
                            model: accounts
                            delegate: AccountCard {
                                required property int index
                                required property string userName
                                required property string serverName
                                required property string avatarUrl
                                required property bool active
                                title: userName
                                subtitle: serverName
                                imageUrl: avatarUrl
                                isActive: active
                                accent: dialog.accent
                                enabled: !accounts.busy
                                pressAction: () => accounts.switchAccount(index)
                            }
                        }
                        AccountCard {
                            id: addCard
                            addCard: true
                            title: L10n.tr.addUser
                            accent: dialog.accent
                            enabled: !accounts.busy
                            pressAction: () => { const route = accounts.addUserRoute(); dialog.close(); AppRouter.go(route) }
                        }
                    }
                }
                Item { width: 1; height: 16 }
                Row {
                    x: 24
                    spacing: 10
                    readonly property real half: (content.width - 48 - 10) / 2
                    ChromeButton {
                        objectName: "accountSelectServer"
                        width: parent.half
                        text: L10n.tr.selectServer
                        accent: dialog.accent
                        enabled: !accounts.busy
                        pressAction: () => { dialog.close(); AppRouter.go("/server-select") }
                    }
                    ChromeButton {
                        objectName: "accountSignOut"
                        width: parent.half
                        text: L10n.tr.signOut
                        accent: dialog.accent
                        enabled: !accounts.busy
                        pressAction: () => accounts.signOutCurrent()
                    }
                }
                Item { width: 1; height: accounts.showSignOutAll ? 8 : 0 }
                ChromeButton {
                    visible: accounts.showSignOutAll
                    x: 24
                    width: content.width - 48
                    text: L10n.tr.signOutAllUsers
                    destructive: true
                    accent: dialog.accent
                    enabled: !accounts.busy
                    pressAction: () => accounts.signOutAll()
                }
                Item { width: 1; height: dialog.extraButtons ? 8 : 0 }
                ChromeButton {
                    visible: dialog.extraButtons
                    x: 24
                    width: content.width - 48
                    text: L10n.tr.settings
                    accent: dialog.accent
                    enabled: !accounts.busy
                    pressAction: () => { dialog.close(); AppDialogs.requestPanel("settings") }
                }
                Item { width: 1; height: dialog.extraButtons ? 8 : 0 }
                Row {
                    visible: dialog.extraButtons
                    x: 24
                    spacing: 10
                    readonly property real half: (content.width - 48 - 10) / 2
                    // A label too long for half the row takes two lines, and
                    // its neighbour the same height.
                    readonly property real buttonHeight: Math.max(quickConnectButton.implicitHeight,
                                                                  remoteControlButton.implicitHeight)
                    ChromeButton {
                        id: quickConnectButton
                        objectName: "accountQuickConnect"
                        width: parent.half
                        height: parent.buttonHeight
                        maximumLines: 2
                        text: L10n.tr.quickConnect
                        accent: dialog.accent
                        enabled: !accounts.busy
                        pressAction: () => dialog.closeWith("quickConnect")
                    }
                    ChromeButton {
                        id: remoteControlButton
                        objectName: "accountRemoteControl"
                        width: parent.half
                        height: parent.buttonHeight
                        maximumLines: 2
                        text: L10n.tr.remoteControlTitle
                        accent: dialog.accent
                        enabled: !accounts.busy
                        pressAction: () => { dialog.close(); AppDialogs.requestPanel("remoteControl") }
                    }
                }
            }
        }
    }
}
