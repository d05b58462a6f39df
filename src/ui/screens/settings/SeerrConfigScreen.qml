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

        Item {
            objectName: "seerrAccount"
            width: parent.width
            height: 56
            BusyIndicator { anchors.centerIn: parent; visible: seerr.statusLoading; running: visible }
            Text {
                visible: !seerr.statusLoading && seerr.signedIn
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.tr.format("loggedInAs", [seerr.accountName])
                color: FocusTheme.onSurface
                font.pixelSize: 15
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
