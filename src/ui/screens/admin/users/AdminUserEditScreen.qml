import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/users/:userId": one user in five tabs (profile, permissions,
// access, parental control, password) sharing one policy; every tab's save
// sends it whole. Left and Right walk the tab strip, Enter opens a tab, Down
// enters it; Up and Down walk a tab's rows, Left and Right a row's controls,
// Up from its first row returns to the strip.
FocusScope {
    id: screen
    objectName: "adminUserEditScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property bool narrow: width < 600
    readonly property color ink: FocusTheme.onSurface
    readonly property color faint: Qt.rgba(ink.r, ink.g, ink.b, 0.6)

    AdminUserEditScreenModel {
        id: pageModel
        userId: screen.route && screen.route.params ? (screen.route.params.userId || "") : ""
        onConfirmationChanged: if (confirmation !== AdminUserEditScreenModel.None) confirmDialog.open()
        onUserDeleted: AppRouter.go("/admin/users")
        onLoadingChanged: if (!loading && !failed) Qt.callLater(() => screen.focusLoadedPage())
        onFailedChanged: if (failed) Qt.callLater(() => retryButton.forceActiveFocus())
    }
    readonly property AdminUserEditScreenModel editor: pageModel

    Connections {
        target: pageModel.password
        function onClearFields() {
            newPassword.text = ""
            confirmPassword.text = ""
        }
    }

    // The loaded page's tab strip takes the focus unless a key already
    // moved it along the strip or into a tab between the load and this
    // call (on TV the page's first control, above the strip, may hold it).
    function focusLoadedPage() {
        const focused = screen.Window.activeFocusItem
        if (!inside(focused, tabStrip) && !inside(focused, tabs))
            tabStrip.focusCurrent()
    }
    function inside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    // Up and Down inside a tab: the next row's control of the focus chain
    // (a row's other buttons are Left and Right); Up from the first row
    // goes back to the tab strip.
    function moveInTab(forward) {
        const from = screen.Window.activeFocusItem
        const page = tabs.children[tabs.currentIndex]
        const next = from && page ? page.FocusTraversal.rowStep(from, forward) : null
        if (next && inside(next, page)) {
            next.forceActiveFocus()
            return
        }
        if (!forward)
            tabStrip.focusCurrent()
    }
    // Left and Right inside a tab: the control beside in the same row. At
    // the row's end the keys stay; before its start they go on (to the
    // drawer).
    function moveInRow(towardEnd) {
        const from = screen.Window.activeFocusItem
        const page = tabs.children[tabs.currentIndex]
        const next = from && page ? page.FocusTraversal.rowNeighbour(from, towardEnd) : null
        if (next)
            next.forceActiveFocus()
        return next !== null || towardEnd
    }
    function firstInTab() {
        const page = tabs.children[tabs.currentIndex]
        const next = page ? page.nextItemInFocusChain(true) : null
        if (next && inside(next, page))
            next.forceActiveFocus()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminUserEditFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminUserLoadFailed
            color: screen.ink
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: screen.faint
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            id: retryButton
            objectName: "adminUserEditRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        Item {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            height: 40
            AdminPanelButton {
                id: backButton
                objectName: "adminUserEditBack"
                icon: screen.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                text: L10n.tr.adminBackToUsers
                KeyNavigation.down: tabStrip
                anchors.left: parent.left
                onPressed: AppRouter.go("/admin/users")
            }
            Text {
                objectName: "adminUserEditTitle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, header.width - backButton.width - 12)
                textFormat: Text.PlainText
                text: pageModel.title
                color: screen.ink
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }

        // The tab strip: wrapped onto lines on a narrow window, one line
        // otherwise.
        FocusScope {
            id: tabStrip
            objectName: "adminUserTabs"
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16; topMargin: 12 }
            height: tabFlow.implicitHeight
            Accessible.role: Accessible.PageTabList
            Accessible.name: pageModel.title
            function focusCurrent() {
                const tab = tabRepeater.itemAt(pageModel.currentTab)
                if (tab)
                    tab.forceActiveFocus()
            }
            Flow {
                id: tabFlow
                width: parent.width
                spacing: 8
                Repeater {
                    id: tabRepeater
                    model: pageModel.tabs
                    delegate: AdminPanelButton {
                        required property int index
                        required property string modelData
                        objectName: "adminUserTab" + index
                        text: modelData
                        filled: pageModel.currentTab === index
                        Accessible.role: Accessible.PageTab
                        onPressed: pageModel.currentTab = index
                        Keys.onLeftPressed: event => {
                            const to = tabRepeater.itemAt(index + (screen.LayoutMirroring.enabled ? 1 : -1))
                            if (to) to.forceActiveFocus()
                            else event.accepted = false
                        }
                        Keys.onRightPressed: event => {
                            const to = tabRepeater.itemAt(index + (screen.LayoutMirroring.enabled ? -1 : 1))
                            if (to) to.forceActiveFocus()
                            else event.accepted = false
                        }
                        Keys.onUpPressed: backButton.forceActiveFocus()
                        Keys.onDownPressed: {
                            pageModel.currentTab = index
                            screen.firstInTab()
                        }
                    }
                }
            }
        }

        StackLayout {
            id: tabs
            anchors { left: parent.left; right: parent.right; top: tabStrip.bottom; bottom: parent.bottom; topMargin: 8 }
            currentIndex: pageModel.currentTab
            Keys.onPressed: event => {
                if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
                    screen.moveInTab(DpadKeys.isDownKey(event.key))
                    event.accepted = true
                } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
                    event.accepted = screen.moveInRow(DpadKeys.isRightKey(event.key) !== screen.LayoutMirroring.enabled)
                }
            }

            // Profile
            Flickable {
                objectName: "adminUserProfileTab"
                contentHeight: profile.implicitHeight + 32
                clip: true
                Column {
                    id: profile
                    x: 16; y: 16
                    width: Math.min(parent.width - 32, 720)
                    spacing: 24
                    AdminTextField {
                        input.activeFocusOnTab: true
                        id: nameField
                        objectName: "adminUserName"
                        width: parent.width
                        label: L10n.tr.username
                        text: pageModel.userName
                        input.onTextEdited: pageModel.userName = text
                        onAccepted: pageModel.saveProfile()
                    }
                    Flow {
                        width: parent.width
                        spacing: 12
                        AdminPanelButton {
                            objectName: "adminSaveProfile"
                            filled: true
                            enabled: !pageModel.saving
                            text: L10n.tr.adminSaveProfile
                            onPressed: pageModel.saveProfile()
                        }
                        AdminPanelButton {
                            objectName: "adminDeleteUser"
                            visible: pageModel.canDelete
                            icon: "delete"
                            text: L10n.tr.adminDeleteUser
                            onPressed: pageModel.requestDelete()
                        }
                    }
                }
            }

            // Permissions
            Flickable {
                id: permissionsTab
                objectName: "adminUserPermissionsTab"
                readonly property var perms: pageModel.permissions
                contentHeight: permissions.implicitHeight + 32
                clip: true
                Column {
                    id: permissions
                    x: 16; y: 16
                    width: Math.min(parent.width - 32, 720)
                    spacing: 4
                    Rectangle {
                        visible: permissionsTab.perms.administrator
                        width: parent.width
                        height: visible ? warning.implicitHeight + 24 : 0
                        radius: FocusTheme.cornerRadius(12)
                        color: Qt.rgba(0.78, 0.16, 0.16, 0.18)
                        Text {
                            id: warning
                            x: 12; y: 12
                            width: parent.width - 24
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            text: L10n.tr.adminFullAccessWarning
                            color: screen.ink
                            font.pixelSize: 14
                        }
                    }
                    AdminUserPolicyRows {
                        width: parent.width
                        model: permissionsTab.perms.rows
                        onSwitched: (key, value) => permissionsTab.perms.setSwitch(key, value)
                    }
                    AdminTextField {
                        input.activeFocusOnTab: true
                        objectName: "adminBitrateLimit"
                        width: parent.width
                        label: L10n.tr.adminRemoteBitrateLimit
                        helper: L10n.tr.adminLeaveEmptyNoLimit
                        errorText: permissionsTab.perms.bitrateInvalid ? L10n.tr.adminLeaveEmptyNoLimit : ""
                        input.inputMethodHints: Qt.ImhDigitsOnly
                        text: permissionsTab.perms.bitrateText
                        input.onTextEdited: permissionsTab.perms.bitrateText = text
                    }
                    AdminTextField {
                        input.activeFocusOnTab: true
                        objectName: "adminMaxSessions"
                        width: parent.width
                        label: L10n.tr.adminMaxActiveSessions
                        helper: L10n.tr.adminLeaveEmptyNoLimit
                        errorText: permissionsTab.perms.sessionsInvalid ? L10n.tr.adminLeaveEmptyNoLimit : ""
                        input.inputMethodHints: Qt.ImhDigitsOnly
                        text: permissionsTab.perms.sessionsText
                        input.onTextEdited: permissionsTab.perms.sessionsText = text
                    }
                    AdminUserPolicyRows {
                        width: parent.width
                        model: permissionsTab.perms.featureRows
                        onSwitched: (key, value) => permissionsTab.perms.setSwitch(key, value)
                    }
                    AdminSectionLabel { title: L10n.tr.authentication }
                    AdminUserChoice {
                        objectName: "adminAuthProvider"
                        visible: permissionsTab.perms.authProviders.length > 0
                        width: parent.width
                        label: L10n.tr.adminAuthProvider
                        choices: permissionsTab.perms.authProviders
                        currentIndex: permissionsTab.perms.authProviderIndex
                        onChosen: index => permissionsTab.perms.chooseAuthProvider(index)
                    }
                    AdminUserChoice {
                        objectName: "adminResetProvider"
                        visible: permissionsTab.perms.resetProviders.length > 0
                        width: parent.width
                        label: L10n.tr.adminPasswordResetProvider
                        choices: permissionsTab.perms.resetProviders
                        currentIndex: permissionsTab.perms.resetProviderIndex
                        onChosen: index => permissionsTab.perms.chooseResetProvider(index)
                    }
                    AdminTextField {
                        input.activeFocusOnTab: true
                        objectName: "adminLockout"
                        width: parent.width
                        label: L10n.tr.adminLoginAttemptsBeforeLockout
                        helper: L10n.tr.adminLoginAttemptsHint
                        errorText: permissionsTab.perms.lockoutInvalid ? L10n.tr.adminLoginAttemptsHint : ""
                        text: permissionsTab.perms.lockoutText
                        input.onTextEdited: permissionsTab.perms.lockoutText = text
                    }
                    AdminUserChoice {
                        objectName: "adminSyncPlay"
                        width: parent.width
                        label: L10n.tr.adminSyncPlayAccess
                        choices: permissionsTab.perms.syncPlayChoices
                        currentIndex: permissionsTab.perms.syncPlayIndex
                        onChosen: index => permissionsTab.perms.chooseSyncPlay(index)
                    }
                    Item { width: 1; height: 12 }
                    AdminPanelButton {
                        objectName: "adminSavePermissions"
                        filled: true
                        enabled: !pageModel.saving
                        text: L10n.tr.adminSavePermissions
                        onPressed: permissionsTab.perms.save()
                    }
                }
            }

            // Access
            Flickable {
                id: accessTab
                objectName: "adminUserAccessTab"
                contentHeight: access.implicitHeight + 32
                clip: true
                Column {
                    id: access
                    x: 16; y: 16
                    width: Math.min(parent.width - 32, 720)
                    spacing: 4
                    AdminUserPolicyRows {
                        width: parent.width
                        model: pageModel.access.rows
                        onSwitched: (key, value) => pageModel.access.setSwitch(key, value)
                        onChecked: (list, item, value) => pageModel.access.toggle(list, item, value)
                    }
                    Item { width: 1; height: 12 }
                    AdminPanelButton {
                        objectName: "adminSaveAccess"
                        filled: true
                        enabled: !pageModel.saving
                        text: L10n.tr.adminSaveAccess
                        onPressed: pageModel.access.save()
                    }
                }
            }

            // Parental control
            Flickable {
                id: parentalTab
                objectName: "adminUserParentalTab"
                readonly property var parental: pageModel.parental
                contentHeight: parentalColumn.implicitHeight + 32
                clip: true
                Column {
                    id: parentalColumn
                    x: 16; y: 16
                    width: Math.min(parent.width - 32, 720)
                    spacing: 8
                    AdminSectionLabel { title: L10n.tr.adminMaxParentalRating }
                    AdminUserChoice {
                        objectName: "adminMaxRating"
                        width: parent.width
                        label: L10n.tr.adminMaxParentalRating
                        helper: L10n.tr.adminMaxParentalRatingHint
                        choices: parentalTab.parental.ratingChoices
                        currentIndex: parentalTab.parental.ratingIndex
                        onChosen: index => parentalTab.parental.chooseRating(index)
                    }
                    AdminSectionLabel { title: L10n.tr.adminBlockUnratedItems }
                    AdminUserPolicyRows {
                        width: parent.width
                        model: parentalTab.parental.unratedRows
                        onChecked: (list, item, value) => parentalTab.parental.toggleUnrated(item, value)
                    }
                    AdminSectionLabel { title: L10n.tr.adminAccessSchedules }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        text: L10n.tr.adminAccessSchedulesHint
                        color: screen.faint
                        font.pixelSize: 12
                    }
                    Repeater {
                        model: parentalTab.parental.schedules
                        delegate: RowLayout {
                            id: scheduleRow
                            required property int index
                            required property int day
                            required property int start
                            required property int end
                            width: parentalColumn.width
                            spacing: 8
                            AdminUserChoice {
                                objectName: "adminScheduleDay" + scheduleRow.index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 3
                                label: L10n.tr.adminScheduleDay
                                choices: parentalTab.parental.dayChoices
                                currentIndex: scheduleRow.day
                                onChosen: i => parentalTab.parental.setScheduleDay(scheduleRow.index, i)
                            }
                            AdminUserChoice {
                                objectName: "adminScheduleStart" + scheduleRow.index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 2
                                label: L10n.tr.adminScheduleStart
                                choices: parentalTab.parental.startHours
                                currentIndex: scheduleRow.start
                                onChosen: i => parentalTab.parental.setScheduleStart(scheduleRow.index, i)
                            }
                            AdminUserChoice {
                                objectName: "adminScheduleEnd" + scheduleRow.index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 2
                                label: L10n.tr.adminScheduleEnd
                                choices: parentalTab.parental.endHours
                                currentIndex: scheduleRow.end
                                onChosen: i => parentalTab.parental.setScheduleEnd(scheduleRow.index, i)
                            }
                            AdminPanelButton {
                                objectName: "adminScheduleRemove" + scheduleRow.index
                                icon: "delete"
                                accessibleName: L10n.tr.delete
                                onPressed: parentalTab.parental.removeSchedule(scheduleRow.index)
                            }
                        }
                    }
                    AdminPanelButton {
                        objectName: "adminAddSchedule"
                        icon: "add"
                        text: L10n.tr.adminAddSchedule
                        onPressed: parentalTab.parental.addSchedule()
                    }
                    AdminUserTagEditor {
                        width: parent.width
                        blocked: false
                        title: L10n.tr.adminAllowedTags
                        hint: L10n.tr.adminAllowedTagsHint
                        tags: parentalTab.parental.allowedTags
                        parental: parentalTab.parental
                    }
                    AdminUserTagEditor {
                        width: parent.width
                        blocked: true
                        title: L10n.tr.adminBlockedTags
                        hint: L10n.tr.adminBlockedTagsHint
                        tags: parentalTab.parental.blockedTags
                        parental: parentalTab.parental
                    }
                    Item { width: 1; height: 12 }
                    AdminPanelButton {
                        objectName: "adminSaveParental"
                        filled: true
                        enabled: !pageModel.saving
                        text: L10n.tr.save
                        onPressed: parentalTab.parental.save()
                    }
                }
            }

            // Password
            Flickable {
                objectName: "adminUserPasswordTab"
                contentHeight: passwordColumn.implicitHeight + 32
                clip: true
                Column {
                    id: passwordColumn
                    x: 16; y: 16
                    width: Math.min(parent.width - 32, 720)
                    spacing: 16
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.tr.adminChangePassword
                        color: screen.ink
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    AdminTextField {
                        input.activeFocusOnTab: true
                        id: newPassword
                        objectName: "adminNewPassword"
                        width: parent.width
                        label: L10n.tr.adminNewPassword
                        input.echoMode: TextInput.Password
                    }
                    AdminTextField {
                        input.activeFocusOnTab: true
                        id: confirmPassword
                        objectName: "adminConfirmPassword"
                        width: parent.width
                        label: L10n.tr.adminConfirmPassword
                        input.echoMode: TextInput.Password
                        onAccepted: pageModel.password.setPassword(newPassword.text, confirmPassword.text)
                    }
                    Flow {
                        width: parent.width
                        spacing: 12
                        AdminPanelButton {
                            objectName: "adminSetPassword"
                            filled: true
                            enabled: !pageModel.saving
                            text: L10n.tr.adminSetPassword
                            onPressed: pageModel.password.setPassword(newPassword.text, confirmPassword.text)
                        }
                        AdminPanelButton {
                            objectName: "adminResetPassword"
                            enabled: !pageModel.saving
                            text: L10n.tr.adminResetPassword
                            onPressed: pageModel.password.requestReset()
                        }
                    }
                }
            }
        }
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminUserEditConfirm"
        title: pageModel.confirmTitle
        message: pageModel.confirmMessage
        confirmLabel: pageModel.confirmLabel
        onConfirmed: pageModel.confirm()
        onClosed: pageModel.cancelConfirmation()
    }
}
