import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The "Account & Security" category: sign-in at start, the account PIN, the
// interface language, the order of the server list, kids mode and blocked ratings, the exit confirmation
// and self-signed certificates. The row a settings search asked for, else the
// PIN code row, takes the first focus.
CleanSettingsTypography {
    id: screen
    objectName: "accountSecurityScreen"

    property string section
    property string title
    property var host: null
    // The key of the row a settings search opened the screen for.
    property string focusRow

    function open(section, title) {
        if (host)
            host.openSection(section, title)
    }

    AccountSecurityScreenModel { id: account }
    SettingsPanelModel {
        id: kids
        onKidsModeEntered: if (screen.host) screen.host.popToFirst()
    }
    // The searched row, else the PIN code row, takes the first focus once
    // the page shows.
    Timer {
        property int attempt: 0
        // The searched row once focused: kept in view for a few frames more,
        // while the rows still take their heights.
        property Item placed: null
        property int settle: 0
        interval: 16
        running: true
        onTriggered: {
            if (placed) {
                if (placed.activeFocus)
                    FocusScroll.ensureVisible(placed, 0.9, 0)
                if (placed.activeFocus && ++settle < 20)
                    restart()
                return
            }
            const searched = screen.visible ? SettingsTiles.rowFor(rows, screen.focusRow) : null
            const target = searched ? searched : pinRow
            if (screen.visible && target.visible) {
                target.forceActiveFocus()
                if (target === searched) {
                    placed = target
                    restart()
                }
                return
            }
            if (++attempt < 10)
                restart()
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.settingsAccountSecurity
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()
        }

        Flickable {
            id: list
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: rows.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                width: list.width

                SettingsSectionHeader { title: L10n.tr.settingsAuthenticationSection }
                EnumPreferenceTile {
                    objectName: "autoLoginTile"
                    key: "pref_auto_login_behavior"
                    title: L10n.tr.autoLogin
                    icon: "person"
                    labelFor: value => account.autoLoginLabel(value)
                    pickerLabelFor: value => account.autoLoginPickerLabel(value)
                    onChange: () => account.applyAutoLogin()
                }
                SwitchPreferenceTile {
                    objectName: "alwaysAuthenticateTile"
                    key: "pref_always_authenticate"
                    title: L10n.tr.alwaysAuthenticate
                    subtitle: L10n.tr.requirePasswordWithToken
                    icon: "lock"
                }
                SettingsListTile {
                    id: pinRow
                    objectName: "pinCodeTile"
                    title: L10n.tr.pinCode
                    subtitle: L10n.tr.requirePinToAccess
                    icon: "pin"
                    tapAction: () => screen.open("pin", L10n.tr.pinCode)
                }

                SettingsSectionHeader { title: L10n.tr.accountPreferences }
                StringPickerPreferenceTile {
                    objectName: "interfaceLanguageTile"
                    key: "pref_language_override"
                    title: L10n.tr.interfaceLanguage
                    icon: "language"
                    options: account.languageOptions
                    optionKeyFor: stored => account.languageOptionKey(stored)
                }
                SettingsListTile {
                    id: serverSortTile
                    objectName: "serverSortTile"
                    searchKey: "pref_user_sort_by"
                    title: L10n.tr.settingsSortServersBy
                    icon: "swap_vert"
                    tapAction: () => serverSortPicker.show(title, account.serverSortOptions(), account.serverSort,
                                                           value => account.serverSortOptionLabel(value), null,
                                                           value => account.chooseServerSort(value))
                    trailing: Component {
                        SettingsSelectionBubble {
                            maxWidth: serverSortTile.width * 0.4
                            label: account.serverSortLabel
                            focused: serverSortTile.focusVisible
                        }
                    }
                    SettingsPickerOpener { id: serverSortPicker; tile: serverSortTile }
                }

                SettingsSectionHeader { title: L10n.tr.settingsPrivacyAndSafetySection }
                SettingsListTile {
                    objectName: "kidsModeTile"
                    title: L10n.tr.kidsMode
                    subtitle: L10n.tr.kidsModeSubtitle
                    icon: "child_care"
                    tapAction: () => kids.enableKidsMode()
                }
                SettingsListTile {
                    objectName: "blockedRatingsTile"
                    title: L10n.tr.settingsBlockedRatings
                    subtitle: L10n.tr.contentRatingRestrictions
                    icon: "family_restroom"
                    tapAction: () => screen.open("parental", L10n.tr.settingsBlockedRatings)
                }
                SwitchPreferenceTile {
                    objectName: "confirmExitTile"
                    key: "confirm_exit"
                    title: L10n.tr.confirmExit
                    subtitle: L10n.tr.showConfirmationBeforeExiting
                    icon: "exit_to_app"
                }

                SettingsSectionHeader { title: L10n.tr.settingsConnectionSection }
                SwitchPreferenceTile {
                    objectName: "selfSignedTile"
                    key: "pref_allow_self_signed_certs"
                    title: L10n.tr.settingsAllowSelfSignedCerts
                    subtitle: L10n.tr.settingsAllowSelfSignedCertsSubtitle
                    icon: "gpp_maybe"
                }
            }
        }
    }
}
