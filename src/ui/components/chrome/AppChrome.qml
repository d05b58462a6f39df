import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The application-wide layer over the router's pages: overlay sheets, the
// offline banner, floating notifications, snack bars and the application's
// dialogs (account menu, Quick Connect, server messages, exit, links, the
// transcode retry of a failed Dolby Vision start), the random-pick overlay
// and the settings panel, which also shows the downloads home.
//   Window { RouterView { anchors.fill: parent } AppChrome { anchors.fill: parent } }
Item {
    id: chrome
    property bool online: true
    property bool serverReachable: true
    // The exit confirmation while it is open.
    property OverlaySheetState exitSheetState: null
    // Null until the dialog first opens.
    readonly property alias accountDialog: accountSlot.item
    readonly property alias messagesDialog: messagesSlot.item

    // A dialog below is built when it first opens and kept afterwards: the
    // pages under the chrome show none of them at first, and each is made in
    // a few milliseconds when asked for.
    function dialogIn(slot) {
        slot.active = true
        return slot.item
    }

    OverlaySheetHost { }

    // What plays on another target, at the bottom of every page but the
    // player, start and sign-in ones.
    CastMiniPlayer {
        width: parent.width
        anchors.bottom: parent.bottom
        z: 800
    }
    Component {
        id: castTargetSheet
        CastTargetSheet { }
    }
    Component {
        id: remoteControlSheet
        RemoteControlSheet { }
    }

    Column {
        id: banners
        width: parent.width
        z: 900
        OfflineBanner { objectName: "offlineBanner"; width: banners.width; online: chrome.online; serverReachable: chrome.serverReachable }
    }
    // Above the sheets and dialogs, in the chrome's corner.
    FloatingNotificationHost { mirroredLayout: chrome.LayoutMirroring.enabled }
    // The open settings panel shows the snack bar over itself.
    SnackBarHost { z: 960; hosted: !settingsPanel.visible }

    Loader {
        id: accountSlot
        active: false
        sourceComponent: AccountDialog {
            onFinished: result => { if (result === "quickConnect") chrome.dialogIn(quickConnectSlot).open() }
        }
    }
    Loader {
        id: quickConnectSlot
        active: false
        sourceComponent: QuickConnectDialog { }
    }
    Loader {
        id: messagesSlot
        active: false
        sourceComponent: ServerMessagesDialog { }
    }
    Loader {
        id: qrSlot
        active: false
        sourceComponent: QrLinkDialog { }
    }
    StartupFallbackDialog { }
    ShuffleOverlay { id: shuffleOverlay }
    Loader {
        id: listSlot
        active: false
        sourceComponent: AddToListDialog { }
    }
    Loader {
        id: artworkSlot
        active: false
        sourceComponent: ChangeArtworkDialog { }
    }
    Loader {
        id: identifySlot
        active: false
        sourceComponent: IdentifyDialog { }
    }
    // The request service's request dialog, built when it first opens.
    Loader {
        id: seerrRequestSlot
        active: false
        sourceComponent: SeerrRequestDialog { }
    }
    // Its report-issue, cancel and manage dialogs, built when each first opens.
    Loader {
        id: seerrReportIssueSlot
        active: false
        sourceComponent: SeerrReportIssueDialog { }
    }
    Loader {
        id: seerrCancelSlot
        active: false
        sourceComponent: SeerrCancelRequestDialog { }
    }
    Loader {
        id: seerrManageSlot
        active: false
        sourceComponent: SeerrManageRequestsSheet { }
    }
    Connections {
        target: ItemActionDialogs
        function onListDialogRequested(model) {
            const dialog = chrome.dialogIn(listSlot)
            dialog.model = model
            dialog.open()
        }
        function onArtworkDialogRequested(model) {
            const dialog = chrome.dialogIn(artworkSlot)
            dialog.model = model
            dialog.open()
        }
        function onIdentifyDialogRequested(model) {
            const dialog = chrome.dialogIn(identifySlot)
            dialog.model = model
            dialog.open()
        }
    }
    SettingsPanel {
        id: settingsPanel
        objectName: "settingsSheet"
    }
    Component {
        id: settingsFirstPage
        SettingsPanelPage { host: settingsPanel }
    }
    // The achievements and social pages by key (each loaded when first opened).
    AchievementsPages { id: achievementsPages }
    Component {
        id: downloadsFirstPage
        DownloadsHome { host: settingsPanel }
    }
    Component {
        id: achievementsFirstPage
        AchievementsHubScreen { host: settingsPanel; section: "achievements" }
    }
    Loader {
        id: alertSlot
        active: false
        sourceComponent: FocusRestoringDialog {
            id: alertDialog
            objectName: "alertDialog"
            property string title
            property string message
            property string okLabel
            onOpened: okButton.forceActiveFocus()
            Rectangle {
                width: 400
                height: alertColumn.implicitHeight + 48
                radius: Theme.radius(16)
                color: Theme.withOpacity(Theme.colors.surface, 0.95)
                Column {
                    id: alertColumn
                    x: 24; y: 24; width: parent.width - 48; spacing: 12
                    Text { width: parent.width; textFormat: Text.PlainText; text: alertDialog.title; color: Theme.colors.onSurface; font.pixelSize: 20; font.weight: Font.DemiBold; wrapMode: Text.WordWrap }
                    Text { width: parent.width; textFormat: Text.PlainText; text: alertDialog.message; color: Theme.withOpacity(Theme.colors.onSurface, 0.8); font.pixelSize: 14; wrapMode: Text.WordWrap }
                    ChromeButton { id: okButton; anchors.right: parent.right; text: alertDialog.okLabel; minHeight: 40; fontSize: 15; pressAction: () => alertDialog.close() }
                }
            }
        }
    }

    Component {
        id: exitSheet
        ExitConfirmationContent {
            id: exitContent
            onCancelled: OverlaySheetController.closeAdaptive(exitContent, false)
            onExitChosen: OverlaySheetController.closeAdaptive(exitContent, true)
        }
    }

    Connections {
        target: AppRouter
        function onChanged() { AppDialogs.routeChanged(AppRouter.location) }
    }

    Connections {
        target: AppDialogs
        function onExitConfirmationRequested() {
            const sheet = OverlaySheetController.show(exitSheet, {})
            chrome.exitSheetState = sheet
            sheet.finished.connect(result => {
                chrome.exitSheetState = null
                AppDialogs.exitConfirmationClosed(result === true)
            })
        }
        function onExitConfirmationDismissRequested() {
            if (chrome.exitSheetState)
                chrome.exitSheetState.close(false, true) // the page on top takes it back
            else
                AppDialogs.exitConfirmationClosed(false)
        }
        function onServerMessagesRequested() { chrome.dialogIn(messagesSlot).open() }
        function onQrRequested(title, address) {
            const dialog = chrome.dialogIn(qrSlot)
            dialog.title = title
            dialog.address = address
            dialog.open()
        }
        function onAccountMenuRequested() { chrome.dialogIn(accountSlot).open() }
        function onPanelRequested(name) {
            if (name === "shuffle")
                shuffleOverlay.open()
            else if (name === "settings" && !settingsPanel.visible)
                settingsPanel.openWith(settingsFirstPage, false)
            else if (name === "downloads" && !settingsPanel.visible)
                settingsPanel.openWith(downloadsFirstPage, true)
            else if (name === "achievements") {
                // The hub as the panel's first page: back closes the panel.
                if (!settingsPanel.visible)
                    settingsPanel.openWith(achievementsFirstPage, false)
                else
                    settingsPanel.openSection("achievements", L10n.tr.plaudex)
            }
            else if (name === "friends") {
                // The friends page, first in the panel (or on top of it when it is open).
                const friends = achievementsPages.component("friends")
                if (friends && !settingsPanel.visible) {
                    settingsPanel.openWith(friends, false)
                    if (settingsPanel.navigator.currentItem)
                        settingsPanel.navigator.currentItem.host = settingsPanel
                } else if (friends) {
                    settingsPanel.pushSettingsScreen(friends, { host: settingsPanel })
                }
            }
            else if (name === "syncPlay")
                AppRouter.pushPage("SyncPlayScreen")
            else if (name === "remoteControl") {
                const remote = CastServices.openRemoteControl()
                const state = OverlaySheetController.show(remoteControlSheet, { properties: { model: remote } })
                state.finished.connect(() => { if (remote) remote.close() })
            }
        }
        function onQuickConnectRequested() { chrome.dialogIn(quickConnectSlot).open() }
        function onChatRequested(conversationId) {
            const page = achievementsPages.component("chat-thread")
            if (page)
                settingsPanel.openWith(page, false, { host: settingsPanel, conversationId: conversationId })
        }
        function onSeerrRequestDialogRequested(viewModel, is4k, qualityToggle, isContinuing, season) {
            seerrRequestSlot.active = true
            seerrRequestSlot.item.openFor(viewModel, is4k, qualityToggle, isContinuing, season)
        }
        function onSeerrReportIssueDialogRequested(viewModel, season, episode) {
            seerrReportIssueSlot.active = true
            seerrReportIssueSlot.item.openFor(viewModel, season, episode)
        }
        function onSeerrCancelRequestDialogRequested(viewModel, is4k) {
            seerrCancelSlot.active = true
            seerrCancelSlot.item.openFor(viewModel, is4k)
        }
        function onSeerrManageRequestsSheetRequested(viewModel) {
            seerrManageSlot.active = true
            seerrManageSlot.item.openFor(viewModel)
        }
        function onAlertRequested(title, message, okLabel) {
            const dialog = chrome.dialogIn(alertSlot)
            dialog.title = title
            dialog.message = message
            dialog.okLabel = okLabel
            dialog.open()
        }
    }
    Connections {
        target: CastServices
        function onPickerRequested(sheet) {
            const state = OverlaySheetController.show(castTargetSheet, { properties: { sheet: sheet } })
            // The cast flow deletes the sheet once it has closed: a sheet that
            // closes first takes its overlay with it, and only one still open
            // is dismissed when the overlay goes.
            let open = true
            sheet.closed.connect(() => { open = false; state.close() })
            state.finished.connect(() => { if (open) sheet.dismiss() })
        }
    }
}
