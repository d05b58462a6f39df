import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The request service's settings: the user's own switch, the linked
// account, the content options, the notification choices and the rows of
// the request service's discovery page (switched-on ones first; Select
// switches, Left and Right move, off TV the handle drags).
SettingsCategoryPage {
    id: screen
    objectName: "seerrConfigScreen"
    heading: seerr.title
    initialItem: enableTile

    readonly property bool tvMode: seerr.tvLayout

    barAction: Component {
        ChromeButton {
            objectName: "seerrRowsReset"
            visible: seerr.serviceOn
            icon: "restore"
            minHeight: 40
            fontSize: 14
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.resetRowsToDefaults
            pressAction: () => seerr.resetRows()
        }
    }

    SeerrConfigScreenModel {
        id: seerr
        onFocusRequested: index => Qt.callLater(() => {
            const row = rows.itemAt(index)
            if (row && screen.visible) {
                row.tile.forceActiveFocus()
                Qt.callLater(() => FocusScroll.ensureVisible(row.tile, 0.2, 120))
            }
        })
    }

    // A button of the account card in its focus wrapper. On TV the wrapper
    // holds the focus (kept while the button is disabled) and draws the
    // glow; elsewhere the button takes the focus itself. Keys go to the card.
    component AccountButton: FocusScope {
        id: wrapper
        property int part: SeerrLoginCardModel.NoPart
        property alias text: button.text
        property alias filled: button.filled
        property alias buttonEnabled: button.enabled
        property var pressAction: null

        width: button.implicitWidth
        height: button.implicitHeight
        // Hidden and disabled items are passed over by the keys anyway.
        activeFocusOnTab: screen.tvMode
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.onPressAction: button.activate()
        onActiveFocusChanged: if (activeFocus) account.focusedPart = part
        Keys.onPressed: event => {
            if (account.pressKey(wrapper.part, event.key, event.isAutoRepeat, wrapper.LayoutMirroring.enabled))
                event.accepted = true
        }
        Rectangle {
            objectName: "accountButtonFocus"
            visible: wrapper.activeFocus && screen.tvMode
            anchors.fill: parent
            anchors.margins: -4
            radius: 24
            color: "transparent"
            border.width: 2
            border.color: Theme.withOpacity(FocusTheme.onSurface, 0.72)
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 30
                z: -1
                color: "transparent"
                border.width: 6
                border.color: Theme.withOpacity(FocusTheme.onSurface, 0.35)
                opacity: 0.5
            }
        }
        ChromeButton {
            id: button
            objectName: wrapper.objectName + "Button"
            anchors.fill: parent
            focus: !screen.tvMode
            activeFocusOnTab: !screen.tvMode
            minHeight: 44
            fontSize: 15
            Accessible.role: Accessible.Button
            Accessible.name: button.text
            pressAction: wrapper.pressAction
            BusyIndicator { anchors.centerIn: parent; visible: account.busy; running: visible; width: 18; height: 18 }
        }
    }

    component OptionTile: SettingsListTile {
        id: option
        property bool checked: false
        property int option: 0
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: checked
        tapAction: () => seerr.setOption(option.option, !option.checked)
        trailing: Component { SettingsSwitchKnob { checked: option.checked; focused: option.focusVisible } }
    }

    SettingsListTile {
        id: enableTile
        objectName: "seerrEnableTile"
        visible: seerr.pluginReady
        icon: "travel_explore"
        title: L10n.tr.enableSeerr
        subtitle: L10n.tr.showSeerrInNavigation
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: seerr.serviceOn
        tapAction: () => seerr.setEnabled(!seerr.serviceOn)
        onActiveFocusChanged: if (activeFocus) account.focusedPart = SeerrLoginCardModel.EnableSwitch
        Keys.onPressed: event => {
            if (!event.accepted && account.pressKey(SeerrLoginCardModel.EnableSwitch, event.key, event.isAutoRepeat))
                event.accepted = true
        }
        trailing: Component { SettingsSwitchKnob { checked: seerr.serviceOn; focused: enableTile.focusVisible } }
    }
    SettingsTileRow {
        objectName: "seerrUnavailable"
        visible: !seerr.pluginReady
        width: parent ? parent.width : 0
        icon: "travel_explore"
        title: L10n.tr.enableSeerr
        subtitle: L10n.tr.seerrUnavailable
    }

    Column {
        width: parent ? parent.width : 0
        visible: seerr.serviceOn

        // The account card: loading, unavailable, the sign-in form or signed in.
        SeerrLoginCardModel {
            id: account
            page: seerr
            onSignedInNow: passwordField.text = ""
            onSignInRequested: account.submitSignIn(userField.text, passwordField.text)
            onFocusRequested: (part, alignment) => Qt.callLater(() => {
                const target = accountCard.partItem(part)
                if (target && target.visible && screen.visible) {
                    target.forceActiveFocus()
                    Qt.callLater(() => FocusScroll.ensureVisible(target, alignment, 180))
                }
            })
        }
        FocusScope {
            id: accountCard
            objectName: "seerrAccountCard"
            width: parent.width
            height: accountColumn.implicitHeight + 24

            function partItem(part) {
                switch (part) {
                case SeerrLoginCardModel.JellyfinOption: return kindOptions.itemAt(0)
                case SeerrLoginCardModel.LocalOption: return kindOptions.itemAt(1)
                case SeerrLoginCardModel.UserField: return userField
                case SeerrLoginCardModel.PasswordField: return passwordField
                case SeerrLoginCardModel.SignInButton: return signInWrapper
                case SeerrLoginCardModel.SignOutButton: return signOutWrapper
                case SeerrLoginCardModel.EnableSwitch: return enableTile
                case SeerrLoginCardModel.ResetButton: return screen.barActionItem
                }
                return null
            }
            // The focus left the card for another row (not lost with a
            // part that went away as the form changed).
            onActiveFocusChanged: if (!activeFocus && Window.activeFocusItem) account.focusedPart = SeerrLoginCardModel.NoPart
            Rectangle {
                x: 12
                width: parent.width - 24
                height: parent.height - 8
                radius: 16
                color: Theme.withOpacity(FocusTheme.surface, 0.82)
                border.width: 1
                border.color: Theme.withOpacity(FocusTheme.accent, 0.16)
            }
            Column {
                id: accountColumn
                x: 28
                y: 12
                width: parent.width - 56
                spacing: 10
                Row {
                    spacing: 8
                    BusyIndicator {
                        visible: account.form === SeerrLoginCardModel.Loading
                        running: visible
                        width: 20
                        height: 20
                    }
                    Text {
                        text: account.form === SeerrLoginCardModel.Unavailable ? L10n.tr.seerr : L10n.tr.seerrAccountType
                        textFormat: Text.PlainText
                        color: FocusTheme.onSurface
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    visible: account.form === SeerrLoginCardModel.Loading || account.form === SeerrLoginCardModel.Unavailable
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: account.form === SeerrLoginCardModel.Loading ? L10n.tr.signIn : L10n.tr.seerrUnavailable
                    textFormat: Text.PlainText
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
                    font.pixelSize: 13
                }
                // The sign-in form.
                Row {
                    visible: account.form === SeerrLoginCardModel.SignInForm
                    width: parent.width
                    spacing: 10
                    Repeater {
                        id: kindOptions
                        model: [{ type: "jellyfin", label: L10n.tr.jellyfinAccount }, { type: "local", label: L10n.tr.localAccount }]
                        delegate: FocusableButton {
                            id: kindOption
                            required property var modelData
                            objectName: "seerrAuth_" + modelData.type
                            readonly property bool selected: account.authType === modelData.type
                            readonly property int part: modelData.type === "local" ? SeerrLoginCardModel.LocalOption : SeerrLoginCardModel.JellyfinOption
                            keyHandler: (event, released) => !released && account.pressKey(part, event.key, event.isAutoRepeat, LayoutMirroring.enabled)
                            width: (parent.width - 10) / 2
                            height: 52
                            cornerRadius: 12
                            activeFocusOnTab: parent.visible
                            enabled: !account.busy
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.label
                            Accessible.checkable: true
                            Accessible.checked: selected
                            pressAction: () => account.setAuthType(modelData.type)
                            onActiveFocusChanged: {
                                if (!activeFocus)
                                    return
                                account.focusedPart = part
                                if (screen.tvMode && !selected)
                                    account.setAuthType(modelData.type)
                                Qt.callLater(() => FocusScroll.ensureVisible(kindOption, 0.16, 180))
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: kindOption.selected ? Theme.withOpacity(FocusTheme.accent, 0.22)
                                     : kindOption.activeFocus ? Theme.withOpacity(FocusTheme.accent, 0.16)
                                     : Theme.withOpacity(FocusTheme.onSurface, 0.08)
                                border.width: kindOption.activeFocus ? 2.5 : 1.2
                                border.color: kindOption.activeFocus || kindOption.selected ? FocusTheme.accent : Theme.withOpacity(FocusTheme.onSurface, 0.3)
                                Behavior on color { ColorAnimation { duration: 120 } }
                            }
                            Text {
                                anchors.centerIn: parent
                                text: kindOption.modelData.label
                                textFormat: Text.PlainText
                                color: FocusTheme.onSurface
                                font.pixelSize: 15
                                font.weight: kindOption.selected ? Font.DemiBold : Font.Medium
                            }
                        }
                    }
                }
                SettingsTextField {
                    id: userField
                    objectName: "seerrUserField"
                    visible: account.form === SeerrLoginCardModel.SignInForm
                    enabled: !account.busy || screen.tvMode
                    width: parent.width
                    hintText: account.authType === "local" ? L10n.tr.email : L10n.tr.username
                    keyboardEnabled: !account.busy
                    keyboardAlignment: 0.12
                    keyboardScrollMs: 220
                    keyHandler: event => account.pressKey(SeerrLoginCardModel.UserField, event.key, event.isAutoRepeat)
                    onActiveFocusChanged: if (activeFocus) account.focusedPart = SeerrLoginCardModel.UserField
                    onEdited: account.credentialsEdited()
                    onSubmitted: passwordField.forceActiveFocus()
                }
                SettingsTextField {
                    id: passwordField
                    objectName: "seerrPasswordField"
                    visible: account.form === SeerrLoginCardModel.SignInForm
                    enabled: !account.busy || screen.tvMode
                    width: parent.width
                    password: true
                    hintText: L10n.tr.password
                    keyboardEnabled: !account.busy
                    keyboardAlignment: 0.12
                    keyboardScrollMs: 220
                    keyHandler: event => account.pressKey(SeerrLoginCardModel.PasswordField, event.key, event.isAutoRepeat)
                    onActiveFocusChanged: if (activeFocus) account.focusedPart = SeerrLoginCardModel.PasswordField
                    onEdited: account.credentialsEdited()
                    onSubmitted: account.submitSignIn(userField.text, passwordField.text)
                }
                Text {
                    objectName: "seerrAccountError"
                    visible: account.error.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: account.error
                    textFormat: Text.PlainText
                    color: Theme.colors.error || "#d32f2f"
                    font.pixelSize: 13
                }
                AccountButton {
                    id: signInWrapper
                    objectName: "seerrSignIn"
                    visible: account.form === SeerrLoginCardModel.SignInForm
                    anchors.right: parent.right
                    part: SeerrLoginCardModel.SignInButton
                    text: L10n.tr.signIn
                    buttonEnabled: account.canSignIn(userField.text)
                    pressAction: () => account.submitSignIn(userField.text, passwordField.text)
                }
                // Signed in.
                Item {
                    visible: account.form === SeerrLoginCardModel.SignedIn
                    width: parent.width
                    height: Math.max(loggedIn.implicitHeight, signOutWrapper.height)
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - signOutWrapper.width - 12
                        spacing: 8
                        SfSymbol { icon: "account_circle"; size: 22; color: FocusTheme.onSurface }
                        Text {
                            id: loggedIn
                            objectName: "seerrLoggedInAs"
                            width: parent.width - 30
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            text: L10n.tr.format("loggedInAs", [account.accountName])
                            textFormat: Text.PlainText
                            color: FocusTheme.onSurface
                            font.pixelSize: 15
                        }
                    }
                    AccountButton {
                        id: signOutWrapper
                        objectName: "seerrSignOut"
                        visible: parent.visible
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        part: SeerrLoginCardModel.SignOutButton
                        text: L10n.tr.signOut
                        filled: true
                        buttonEnabled: !account.busy
                        pressAction: () => account.submitSignOut()
                    }
                }
            }
        }
        OptionTile {
            objectName: "seerrNsfwTile"
            icon: "shield"
            title: L10n.tr.nsfwFilter
            subtitle: L10n.tr.hideAdultContent
            checked: seerr.blockNsfw
            option: SeerrConfigScreenModel.BlockNsfw
        }
        OptionTile {
            icon: "collections_bookmark"
            title: L10n.tr.showMissingCollectionItems
            subtitle: L10n.tr.showMissingCollectionItemsDesc
            checked: seerr.showMissingCollectionItems
            option: SeerrConfigScreenModel.MissingCollectionItems
        }
        OptionTile {
            icon: "verified"
            title: L10n.tr.showSeerrAvailabilityBadges
            subtitle: L10n.tr.showSeerrAvailabilityBadgesDescription
            checked: seerr.showAvailabilityBadges
            option: SeerrConfigScreenModel.AvailabilityBadges
        }
        SettingsSectionHeader { title: L10n.tr.seerrNotificationsSection.toUpperCase() }
        OptionTile {
            objectName: "seerrNotifyNewRequests"
            visible: seerr.canManageRequests
            activeFocusOnTab: visible
            icon: "notifications"
            title: L10n.tr.seerrNotifyNewRequestsTitle
            subtitle: L10n.tr.seerrNotifyNewRequestsSubtitle
            checked: seerr.notifyNewRequests
            option: SeerrConfigScreenModel.NotifyNewRequests
        }
        OptionTile {
            objectName: "seerrNotifyLibraryAdded"
            icon: "notifications"
            title: L10n.tr.seerrNotifyLibraryAddedTitle
            subtitle: L10n.tr.seerrNotifyLibraryAddedSubtitle
            checked: seerr.notifyLibraryAdded
            option: SeerrConfigScreenModel.NotifyLibraryAdded
        }
        OptionTile {
            icon: "notifications"
            title: L10n.tr.seerrNotifyIssuesTitle
            subtitle: L10n.tr.seerrNotifyIssuesSubtitle
            checked: seerr.notifyIssues
            option: SeerrConfigScreenModel.NotifyIssues
        }
        OptionTile {
            icon: "notifications"
            title: L10n.tr.seerrNotifyNewMediaTitle
            subtitle: L10n.tr.seerrNotifyNewMediaSubtitle
            checked: seerr.notifyNewMedia
            option: SeerrConfigScreenModel.NotifyNewMedia
        }
        SettingsSectionHeader { title: L10n.tr.discoverRows.toUpperCase() }
        SettingsNote { text: L10n.tr.discoverRowsDescriptionPlugin }

        Column {
            id: rowsColumn
            width: parent.width
            bottomPadding: 16
            Repeater {
                id: rows
                model: seerr.rows
                delegate: ReorderableRow {
                    id: row
                    required property int index
                    required property int kind
                    required property string title
                    required property bool rowEnabled
                    required property bool first
                    required property bool last
                    readonly property Item tile: tile

                    position: index
                    width: rowsColumn.width
                    handleShown: !screen.tvMode
                    holdToDrag: seerr.phoneLayout
                    handleName: title
                    onDropped: (from, to) => seerr.moveRow(from, from < to ? to - 1 : to)

                    SettingsListTile {
                        id: tile
                        objectName: "seerrRow_" + row.kind
                        width: parent ? parent.width : 0
                        icon: row.rowEnabled ? "check_box" : "check_box_outline_blank"
                        title: row.title
                        subtitle: row.rowEnabled ? L10n.tr.enabled : L10n.tr.hidden
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: row.rowEnabled
                        tapAction: () => seerr.toggleRow(row.index)
                        Keys.onPressed: event => {
                            if (event.isAutoRepeat)
                                return
                            const back = LayoutMirroring.enabled ? DpadKeys.isRightKey(event.key) : DpadKeys.isLeftKey(event.key)
                            const on = LayoutMirroring.enabled ? DpadKeys.isLeftKey(event.key) : DpadKeys.isRightKey(event.key)
                            if (back && !row.first) {
                                seerr.moveRow(row.index, row.index - 1)
                                event.accepted = true
                            } else if (on && !row.last) {
                                seerr.moveRow(row.index, row.index + 1)
                                event.accepted = true
                            }
                        }
                        trailing: screen.tvMode ? arrows : nothing
                        Component { id: nothing; Item {} }
                        Component {
                            id: arrows
                            Row {
                                id: arrowHints
                                readonly property color tint: parent ? parent.tint : FocusTheme.onSurface
                                spacing: 2
                                SfSymbol { visible: !row.first; icon: "chevron_left"; size: 18; color: arrowHints.tint }
                                SfSymbol { visible: !row.last; icon: "chevron_right"; size: 18; color: arrowHints.tint }
                            }
                        }
                    }
                }
            }
        }
    }
}
