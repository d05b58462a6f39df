import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/login": sign-in to one server by password or, on Jellyfin, Quick Connect.
FocusScope {
    id: page
    property var route
    readonly property var args: route && route.args ? route.args : ({})
    readonly property bool defaultTheme: Theme.id === "velkora"
    readonly property color foreground: defaultTheme ? "white" : Theme.colors.onSurface
    readonly property color errorColor: defaultTheme ? "#FFEF4444" : Theme.semantic.statusRequested
    property bool tvKeyboardVisible: false
    property bool initialFocusDone: false

    LoginScreenModel {
        id: vm
        // Never while the page is still being built.
        onNavigate: location => Qt.callLater(AppRouter.go, location)
        // Quick Connect mode asks for no field: its toggle takes the focus.
        onLoadingChanged: {
            if (!loading && !page.initialFocusDone) {
                page.initialFocusDone = true
                if (quickConnectSelected)
                    Qt.callLater(() => quickConnectToggle.forceActiveFocus())
            }
        }
        // Quick Connect chosen by pointer hides the credentials under the
        // focus: the keys go on from its toggle.
        onQuickConnectSelectedChanged: {
            if (quickConnectSelected && (usernameField.activeFocus || passwordField.activeFocus || signInButton.activeFocus))
                quickConnectToggle.forceActiveFocus()
        }
        // Carried out at once, in the turn that asks (a refusal's, with its
        // words): a key the user presses next goes on from the control it
        // focused, never undone by a focus move left for later.
        onFocusRequested: target => page.focusTarget(target)
        onCertificateConsentRequested: fingerprint => {
            trustDialog.fingerprint = fingerprint
            trustDialog.open()
        }
    }

    function focusTarget(target) {
        if (target === LoginScreenModel.Username && usernameField.visible)
            usernameField.forceActiveFocus()
        else if (target === LoginScreenModel.Password && passwordField.visible)
            passwordField.forceActiveFocus()
        else if (target === LoginScreenModel.AllowSelfSigned && allowButton.visible)
            allowButton.forceActiveFocus()
        else if (signInButton.visible)
            signInButton.forceActiveFocus()
        else
            backButton.forceActiveFocus()
    }
    function signIn() { vm.login(usernameField.text, passwordField.text) }

    // Back leaves for the user picker of this server.
    Keys.onPressed: event => {
        if (DpadKeys.isBackKey(event.key) && !event.isAutoRepeat && !vm.loading) {
            vm.navigateBack()
            event.accepted = true
        }
    }

    Rectangle { anchors.fill: parent; color: "#FF121416"; visible: vm.loading }
    BusyIndicator { anchors.centerIn: parent; visible: vm.loading; running: visible }

    SecureStorageWarning { notice: vm.storageNotice }

    AllowSelfSignedDialog {
        id: trustDialog
        onAnswered: yes => vm.certificateConsent(yes, usernameField.text, passwordField.text)
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        visible: !vm.loading
        LoginScaffold {
            id: scaffold
            anchors.fill: parent
            visible: !vm.loading
            focus: true
            maxContentWidth: 600
            header: Component {
                Item {
                    implicitWidth: brand.implicitWidth
                    implicitHeight: 64 + 24
                    TarvoBrand { id: brand; brandHeight: 64 }
                }
            }
            footer: Component {
                Item {
                    width: 1
                    height: FormFactor.isTV && page.tvKeyboardVisible ? 280 : 0
                    Behavior on height { NumberAnimation { duration: 180 } }
                }
            }

            // The title and the server's line start at the reading side,
            // a Latin server name too.
            Text {
                objectName: "signInTitle"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: L10n.tr.signIn
                color: page.foreground
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: L10n.tr.format("connectingToServer", [vm.serverName])
                color: Theme.withOpacity(page.foreground, 0.5)
                font.pixelSize: 13
            }
            Row {
                visible: vm.quickConnectOffered
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                ChromeButton {
                    id: quickConnectToggle
                    objectName: "quickConnectToggle"
                    focus: true
                    width: Math.max(120, implicitWidth); minHeight: 44
                    fontSize: 15
                    text: L10n.tr.quickConnect
                    accent: Theme.colors.accent
                    filled: vm.quickConnectSelected
                    focusColor: filled ? page.foreground : Theme.colors.accent
                    textColor: vm.quickConnectSelected ? Theme.colors.onAccent : Theme.withOpacity(page.foreground, 0.8)
                    Rectangle {
                        anchors.fill: parent; z: -1; radius: Theme.radius(8)
                        visible: vm.quickConnectSelected
                        color: Theme.colors.accent
                    }
                    pressAction: () => vm.selectQuickConnect()
                    KeyNavigation.right: passwordToggle
                }
                ChromeButton {
                    id: passwordToggle
                    objectName: "passwordToggle"
                    width: Math.max(120, implicitWidth); minHeight: 44
                    fontSize: 15
                    text: L10n.tr.password
                    filled: !vm.quickConnectSelected
                    focusColor: filled ? page.foreground : Theme.colors.accent
                    textColor: !vm.quickConnectSelected ? Theme.colors.onAccent : Theme.withOpacity(page.foreground, 0.8)
                    Rectangle {
                        anchors.fill: parent; z: -1; radius: Theme.radius(8)
                        visible: !vm.quickConnectSelected
                        color: Theme.colors.accent
                    }
                    pressAction: () => vm.selectPassword()
                    KeyNavigation.left: quickConnectToggle
                }
            }

            // Credentials.
            AuthTextField {
                id: usernameField
                objectName: "usernameField"
                width: parent.width
                visible: !vm.quickConnectSelected && !vm.hasUsername
                label: L10n.tr.username
                busy: vm.busy
                foreground: page.foreground
                recentSuggestions: vm.recentUsernames
                text: vm.initialUsername
                upItem: vm.quickConnectOffered ? passwordToggle : null
                downItem: vm.hasPassword ? passwordField : signInButton
                onSubmitted: (passwordField.visible ? passwordField : signInButton).forceActiveFocus()
                onKeyboardVisibilityReported: visible => page.tvKeyboardVisible = visible
            }
            AuthTextField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                visible: !vm.quickConnectSelected && vm.hasPassword
                label: L10n.tr.password
                password: true
                busy: vm.busy
                keepsEntryOnSubmit: true
                upItem: !vm.hasUsername ? usernameField : vm.quickConnectOffered ? passwordToggle : null
                downItem: signInButton
                foreground: page.foreground
                onSubmitted: page.signIn()
                onKeyboardVisibilityReported: visible => page.tvKeyboardVisible = visible
            }

            // Quick Connect.
            Text {
                visible: vm.quickConnectSelected
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr.quickConnectInstruction
                color: Theme.withOpacity(page.foreground, 0.7)
                font.pixelSize: 15
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "quickConnectCode"
                visible: vm.quickConnectSelected && vm.hasCode
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                LayoutMirroring.enabled: false
                textFormat: Text.PlainText
                text: vm.code
                color: Theme.colors.accent
                font.pixelSize: 48
                font.bold: true
                font.letterSpacing: L10n.letterSpacingFor(text, 8)
                font.family: "monospace"
            }
            Row {
                visible: vm.quickConnectSelected && vm.hasCode
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                BusyIndicator { width: 24; height: 24; running: parent.visible }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.waitingForAuthorization
                    color: Theme.withOpacity(page.foreground, 0.5)
                    font.pixelSize: 13
                }
            }
            BusyIndicator {
                visible: vm.quickConnectSelected && !vm.hasCode && vm.errorText.length === 0
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Text {
                objectName: "loginError"
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                text: vm.errorText
                color: page.errorColor
                font.pixelSize: 14
                wrapMode: Text.WordWrap
            }
            ChromeButton {
                id: allowButton
                objectName: "loginAllowSelfSigned"
                visible: vm.certificatePrompt
                text: L10n.tr.settingsAllowSelfSignedCerts
                textColor: page.foreground
                fontSize: 15
                minHeight: 44
                pressAction: () => vm.askToTrustCertificate()
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                ChromeButton {
                    id: backButton
                    objectName: "loginBack"
                    text: L10n.tr.back
                    textColor: Theme.withOpacity(page.foreground, 0.8)
                    fontSize: 15
                    minHeight: 44
                    width: Math.max(120, implicitWidth)
                    pressAction: () => vm.navigateBack()
                }
                ChromeButton {
                    id: signInButton
                    objectName: "signInButton"
                    visible: !vm.quickConnectSelected
                    enabled: !vm.busy
                    text: vm.busy ? "" : L10n.tr.signIn
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 44
                    width: Math.max(120, implicitWidth)
                    pressAction: () => page.signIn()
                    BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; visible: vm.busy; running: visible }
                }
            }
        }
    }

    AuthInitialFocus { page: page; target: () => vm.loading ? null : (vm.quickConnectSelected ? quickConnectToggle : (usernameField.visible ? usernameField : (passwordField.visible ? passwordField : signInButton))) }

    Component.onCompleted: vm.init(args.serverId || "", args.username === undefined ? null : args.username,
                                   args.hasPassword !== false)
}
