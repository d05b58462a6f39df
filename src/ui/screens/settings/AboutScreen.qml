import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "About": the brand and version, the update check where this build may
// update itself, the project's pages (a QR code first on TV), diagnostics,
// the keyboard shortcuts (desktop), the setup wizard again, the community,
// support and the legal pages (the licence page lists the installed
// emulator cores' notices).
SettingsCategoryPage {
    id: screen
    objectName: "aboutScreen"
    heading: L10n.tr.aboutTitle
    initialItem: versionTile

    SettingsScreenActions {
        id: actions
        onSnackBarRequested: (text, ms) => SnackBarQueue.show(text, ms)
    }

    Column {
        width: parent ? parent.width : 0
        topPadding: 24
        bottomPadding: 16
        spacing: 8
        TarvoBrand { brandHeight: 72; anchors.horizontalCenter: parent.horizontalCenter }
        Label {
            objectName: "aboutVersionLine"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: L10n.tr.format("versionValue", [actions.versionLabel])
            font.pixelSize: 14
            color: FocusTheme.onSurface
        }
        Item { width: 1; height: 8 }
        Label {
            width: parent.width - 32
            x: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "TarvoTV is a customized fork of Velkora."
            font.pixelSize: 13
            color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
        }
    }
    Rectangle { width: parent ? parent.width : 0; height: 1; color: Theme.withOpacity(FocusTheme.onSurface, 0.12) }

    SettingsSectionHeader { title: L10n.tr.settingsAppInfo }
    SettingsListTile {
        id: versionTile
        objectName: "aboutVersionTile"
        title: L10n.tr.version
        subtitle: actions.versionLabel
        icon: "info_outline"
    }
    SettingsListTile {
        objectName: "checkForUpdatesTile"
        visible: actions.inAppUpdates
        title: L10n.tr.settingsCheckForUpdates
        subtitle: L10n.tr.settingsCheckForUpdatesSubtitle
        icon: actions.checkingForUpdates ? "" : "system_update"
        tapAction: actions.checkingForUpdates ? null : (() => actions.checkForUpdates())
        BusyIndicator {
            objectName: "updateCheckSpinner"
            visible: actions.checkingForUpdates
            running: visible
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
        }
    }
    SettingsListTile {
        objectName: "sourceCodeTile"
        title: L10n.tr.sourceCode
        subtitle: L10n.tr.sourceCodeUrl
        icon: "code"
        tapAction: () => AppDialogs.showQrOrLaunch(L10n.tr.sourceCode, L10n.tr.sourceCodeUrl)
    }
    SettingsListTile {
        title: L10n.tr.settingsReportAnIssue
        subtitle: L10n.tr.settingsReportAnIssueSubtitle
        icon: "bug_report"
        tapAction: () => AppDialogs.showQrOrLaunch(L10n.tr.settingsReportAnIssue, actions.linkAddress("issues"))
    }
    SettingsListTile {
        title: "Diagnostics & Logging"
        subtitle: "Capture media, login and network logs and send them to the server as a report"
        icon: "troubleshoot"
        objectName: "diagnosticsEntry"
        tapAction: () => screen.open("diagnostics", "Diagnostics & Logging")
    }
    SettingsListTile {
        objectName: "keyboardShortcutsEntry"
        visible: screen.category.desktopLayout
        title: L10n.tr.keyboardShortcutsTitle
        subtitle: L10n.tr.keyboardShortcutsSubtitle
        icon: "keyboard"
        tapAction: () => screen.open("keyboard_shortcuts", L10n.tr.keyboardShortcutsTitle)
    }
    SettingsListTile {
        objectName: "runSetupAgainTile"
        title: L10n.tr.runSetupAgain
        icon: "auto_awesome"
        tapAction: () => { SetupWizardServices.beginRerun(); screen.closePanel(); AppRouter.navigateTopLevel("/setup") }
    }
    SettingsListTile {
        title: L10n.tr.settingsJoinDiscord
        subtitle: L10n.tr.settingsJoinDiscordSubtitle
        icon: "forum"
        tapAction: () => AppDialogs.showQrOrLaunch(L10n.tr.settingsJoinTheDiscord, actions.linkAddress("community"))
    }
    SettingsListTile {
        title: L10n.tr.settingsSupportVelkora
        subtitle: L10n.tr.settingsSupportVelkoraSubtitle
        icon: "favorite"
        tapAction: () => AppDialogs.showSupport()
    }

    SettingsSectionHeader { title: L10n.tr.settingsLegal }
    SettingsListTile {
        objectName: "licensesTile"
        title: L10n.tr.settingsLicenses
        subtitle: L10n.tr.settingsOpenSourceLicenseNotices
        icon: "description"
        tapAction: () => screen.open("licenses", L10n.tr.settingsLicenses)
    }
    SettingsListTile {
        title: L10n.tr.settingsPrivacyPolicy
        subtitle: L10n.tr.settingsPrivacyPolicySubtitle
        icon: "privacy_tip"
        tapAction: () => AppDialogs.showQrOrLaunch(L10n.tr.settingsPrivacyPolicy, actions.linkAddress("privacy"))
    }
}
