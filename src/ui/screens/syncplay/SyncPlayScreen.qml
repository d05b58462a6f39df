import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The SyncPlay page, pushed over the current page without a route path of
// its own: the groups of the current server, creating and joining one, and
// the group the client is in (members, state, ignore-wait, repeat and
// shuffle, the shared queue, replacing it with the local queue, leaving).
// Everything is read from and done through the screen model.
CleanSettingsTypography {
    id: screen
    objectName: "syncPlayScreen"
    property RoutePage route
    focus: true

    SyncPlayScreenModel {
        id: sp
        services: SyncPlayScreenServices
        onConfirmationRequested: confirmDialog.open()
    }

    Component.onCompleted: sp.refresh()

    // The first focus: the name field outside a group, the ignore-wait
    // switch inside one; tried again when membership changes.
    function placeFocus() { focusTimer.attempt = 0; focusTimer.restart() }
    Connections {
        target: sp
        function onInGroupChanged() { screen.placeFocus() }
        function onBodyChanged() { screen.placeFocus() }
    }
    Timer {
        id: focusTimer
        property int attempt: 0
        interval: 50
        running: true
        onTriggered: {
            const target = sp.body !== SyncPlayScreenModel.Groups ? refreshButton
                         : sp.inGroup ? ignoreWaitTile : nameField
            if (screen.visible && target.visible) {
                target.forceActiveFocus()
                return
            }
            if (++attempt < 60)
                restart()
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    SettingsAppBar {
        id: bar
        width: parent.width
        title: L10n.tr.syncPlay
        leadingName: L10n.tr.back
        onLeadingPressed: AppRouter.pop()

        ChromeButton {
            id: refreshButton
            objectName: "syncPlayRefresh"
            icon: "refresh"
            text: ""
            minHeight: 40
            enabled: !sp.loading
            Accessible.name: L10n.tr.refresh
            pressAction: () => sp.refresh()
            Keys.onPressed: event => {
                if (DpadKeys.isDownKey(event.key)) {
                    if (ignoreWaitTile.visible)
                        ignoreWaitTile.forceActiveFocus()
                    else if (nameField.visible)
                        nameField.forceActiveFocus()
                    event.accepted = true
                }
            }
        }
    }

    // SyncPlay off, or a server without it.
    Column {
        visible: sp.body !== SyncPlayScreenModel.Groups
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        SfSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: sp.body === SyncPlayScreenModel.Disabled ? "toggle_off" : "cloud_off"
            size: 64
            color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
        }
        Text {
            objectName: "syncPlayMessageTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: sp.body === SyncPlayScreenModel.Disabled ? L10n.tr.syncPlayDisabledTitle
                                                               : L10n.tr.syncPlayServerUnsupportedTitle
            color: Theme.colors.onSurface
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: sp.body === SyncPlayScreenModel.Disabled ? L10n.tr.syncPlayDisabledMessage
                                                               : L10n.tr.syncPlayServerUnsupportedMessage
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 15
        }
    }

    Flickable {
        id: list
        visible: sp.body === SyncPlayScreenModel.Groups
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: sections.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            x: Math.max(16, (list.width - width) / 2)
            width: Math.min(list.width - 32, 760)
            spacing: 16

            // The last failure.
            Rectangle {
                objectName: "syncPlayErrorBanner"
                visible: sp.error.length > 0
                width: parent.width
                height: errorRow.implicitHeight + 24
                radius: 12
                color: Theme.withOpacity(Theme.colors.error || "#d32f2f", 0.85)
                Row {
                    id: errorRow
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    SfSymbol { icon: "error_outline"; size: 22; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: sections.width - 70
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: sp.error
                        color: "white"
                        font.pixelSize: 15
                    }
                }
            }

            // The group the client is in.
            SyncPlayCard {
                visible: sp.inGroup
                width: parent.width
                Row {
                    spacing: 12
                    width: parent.width
                    SfSymbol { icon: "groups"; size: 26; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "syncPlayActiveGroupName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 38 - stateChip.width - 12
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: sp.groupName
                        color: Theme.colors.onSurface
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    SyncPlayStateChip {
                        id: stateChip
                        anchors.verticalCenter: parent.verticalCenter
                        groupState: sp.groupState
                        label: sp.groupStateLabel
                    }
                }
                Text {
                    objectName: "syncPlayParticipantCount"
                    anchors.left: parent.left
                    textFormat: Text.PlainText
                    text: sp.participantCount
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 13
                }
                Flow {
                    objectName: "syncPlayParticipants"
                    visible: sp.participants.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: sp.participants
                        delegate: SyncPlayChip { text: modelData }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
                DpadSwitchListTile {
                    id: ignoreWaitTile
                    objectName: "syncPlayIgnoreWait"
                    icon: "hourglass_empty"
                    title: L10n.tr.syncPlayIgnoreWait
                    subtitle: L10n.tr.syncPlayIgnoreWaitSubtitle
                    value: sp.ignoreWait
                    changeAction: value => sp.setIgnoreWait(value)
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: L10n.tr.syncPlayIgnoreWait
                    Accessible.checkable: true
                    Accessible.checked: sp.ignoreWait
                    Keys.onUpPressed: event => { refreshButton.forceActiveFocus(); event.accepted = true }
                }
                SettingsListTile {
                    id: repeatTile
                    objectName: "syncPlayRepeat"
                    icon: "repeat"
                    title: L10n.tr.syncPlayRepeat
                    trailing: Component { SettingsSelectionBubble { label: sp.repeatLabel; focused: repeatTile.focusVisible } }
                    tapAction: () => pickers.show(L10n.tr.syncPlayRepeat, [0, 1, 2], sp.repeatMode,
                                                 value => sp.repeatLabels()[value], null,
                                                 value => sp.chooseRepeatMode(value))
                }
                SettingsListTile {
                    id: shuffleTile
                    objectName: "syncPlayShuffle"
                    icon: sp.shuffleMode === SyncPlayScreenModel.Shuffled ? "shuffle_on" : "shuffle"
                    title: L10n.tr.shuffle
                    trailing: Component { SettingsSelectionBubble { label: sp.shuffleLabel; focused: shuffleTile.focusVisible } }
                    tapAction: () => pickers.show(L10n.tr.shuffle, [SyncPlayScreenModel.Sorted, SyncPlayScreenModel.Shuffled], sp.shuffleMode,
                                                 value => sp.shuffleLabels()[value], null,
                                                 value => sp.chooseShuffleMode(value))
                }
                SettingsListTile {
                    objectName: "syncPlaySyncQueue"
                    icon: "queue_play_next"
                    title: L10n.tr.syncPlaySyncCurrentQueue
                    subtitle: L10n.tr.syncPlaySyncCurrentQueueSubtitle
                    tapAction: () => sp.syncQueue()
                }
                Item {
                    width: parent.width
                    height: leaveButton.implicitHeight
                    ChromeButton {
                        id: leaveButton
                        objectName: "syncPlayLeave"
                        anchors.right: parent.right
                        icon: "logout"
                        text: L10n.tr.syncPlayLeaveGroup
                        minHeight: 44
                        pressAction: () => sp.leave()
                    }
                }
                Column {
                    visible: !sp.queueEmpty
                    width: parent.width
                    spacing: 4
                    Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
                    Text {
                        objectName: "syncPlayQueueHeading"
                        anchors.left: parent.left
                        textFormat: Text.PlainText
                        text: L10n.tr.syncPlayGroupQueue
                        color: Theme.colors.onSurface
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: sp.queue
                        delegate: SyncPlayQueueRow {
                            width: sections.width - 32
                            rowIndex: index
                            title: model.title
                            itemId: model.itemId
                            current: model.current
                            canMoveUp: model.canMoveUp
                            canMoveDown: model.canMoveDown
                            onPlayRequested: sp.playQueueRow(index)
                            onMoveRequested: delta => sp.moveQueueRow(index, delta)
                            onRemoveRequested: sp.removeQueueRow(index)
                        }
                    }
                }
            }

            // Creating a group.
            SyncPlayCard {
                visible: !sp.inGroup
                width: parent.width
                Text {
                    objectName: "syncPlayCreateHeading"
                    anchors.left: parent.left
                    textFormat: Text.PlainText
                    text: L10n.tr.syncPlayCreateNewGroup
                    color: Theme.colors.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                SettingsTextField {
                    id: nameField
                    objectName: "syncPlayGroupNameField"
                    width: parent.width
                    hintText: L10n.tr.syncPlayGroupName
                    // Near the top, well above the on-screen keyboard.
                    keyboardAlignment: 0.12
                    keyboardScrollMs: 220
                    onSubmitted: text => sp.create(text)
                }
                Item {
                    visible: !FocusEnvironment.isTV
                    width: parent.width
                    height: createButton.implicitHeight
                    ChromeButton {
                        id: createButton
                        objectName: "syncPlayCreate"
                        anchors.right: parent.right
                        icon: "add"
                        text: L10n.tr.syncPlayCreateGroup
                        filled: true
                        minHeight: 44
                        pressAction: sp.loading ? null : () => sp.create(nameField.text)
                    }
                }
            }

            // The server's groups.
            SyncPlayCard {
                width: parent.width
                Row {
                    objectName: "syncPlayGroupsHeading"
                    anchors.left: parent.left
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.tr.syncPlayAvailableGroups
                        color: Theme.colors.onSurface
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                    BusyIndicator {
                        visible: sp.loading
                        running: visible
                        width: 18
                        height: 18
                    }
                }
                Text {
                    objectName: "syncPlayNoGroups"
                    visible: groupList.count === 0
                    anchors.left: parent.left
                    textFormat: Text.PlainText
                    text: L10n.tr.syncPlayNoGroupsAvailable
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 14
                }
                Repeater {
                    id: groupList
                    model: sp.groups
                    delegate: DpadListTile {
                        objectName: "syncPlayGroup_" + index
                        width: sections.width - 32
                        enabled: !sp.loading
                        leadingIcon: "group"
                        title: model.name
                        subtitle: model.subtitle
                        trailingIcon: "login"
                        tapAction: () => sp.join(model.groupId)
                        Accessible.role: Accessible.Button
                        Accessible.name: model.name
                    }
                }
            }
        }
    }

    // Joining may replace the local queue.
    FocusRestoringDialog {
        id: confirmDialog
        objectName: "syncPlayConfirm"
        onFinished: result => sp.confirm(result === true)
        Rectangle {
            width: 440
            height: confirmColumn.implicitHeight + 48
            radius: 16
            color: FocusTheme.surface
            Column {
                id: confirmColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: L10n.tr.syncPlayJoinGroupQuestion
                    color: FocusTheme.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: L10n.tr.syncPlayJoinGroupWarning
                    color: FocusTheme.onSurface
                    font.pixelSize: 15
                }
                Row {
                    anchors.right: parent.right
                    spacing: 12
                    ChromeButton {
                        objectName: "syncPlayConfirmCancel"
                        text: L10n.tr.cancel
                        minHeight: 40
                        pressAction: () => confirmDialog.closeWith(false)
                    }
                    ChromeButton {
                        id: joinButton
                        objectName: "syncPlayConfirmJoin"
                        text: L10n.tr.syncPlayJoin
                        filled: true
                        minHeight: 40
                        pressAction: () => confirmDialog.closeWith(true)
                    }
                }
            }
        }
        onOpened: joinButton.forceActiveFocus()
    }

    SettingsPickerOpener { id: pickers; tile: screen }

}
