import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A group's details: its name with Rename, the members with their roles
// (the user's admins and owner act on members from here), Add people,
// Clear conversation and Leave group. Leaving closes this page and the
// group's chat below it.
AchievementsPage {
    id: screen
    objectName: "groupInfoScreen"
    title: L10n.tr.chatGroupInfo
    model: info
    failed: !info.hasConversation
    failedText: L10n.tr.friendsLoadFailed
    initialItem: nameField

    property string conversationId
    // The tile whose action runs: the keys go back to it when it ends.
    property Item acting: null
    // Set when the user left the group: the chat page closes with this one.
    property bool leftGroup: false

    GroupInfoScreenModel {
        id: info
        conversationId: screen.conversationId
        services: AchievementsScreenServices
        onBusyChanged: if (!busy && screen.acting && screen.acting.visible) screen.acting.forceActiveFocus()
        // The chat below sees `leftGroup` when this page goes and closes too.
        onLeft: Qt.callLater(() => {
            screen.leftGroup = true
            screen.closeScreen()
        })
    }

    // Back from the add-people picker: the members may have changed.
    function pickerClosed() { info.reload() }

    function act(tile, run) {
        if (info.busy)
            return
        acting = tile
        run()
    }
    function manage(row, tile) {
        const options = info.memberOptions(row)
        if (options.length === 0 || info.busy)
            return
        acting = tile
        screen.choose(info.members.get(row).name, options, value => {
            if (value !== null && value !== undefined)
                info.manage(row, value)
        })
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width

            Item {
                width: parent.width
                height: nameField.height + 16
                SocialTextField {
                    id: nameField
                    objectName: "groupInfoName"
                    x: 16
                    y: 8
                    width: parent.width - 32
                    hint: L10n.tr.chatGroupName
                    maxLength: info.nameLimit
                    emoji: true
                    submits: true
                    text: info.name
                    onEdited: text => info.name = text
                    onSubmitted: screen.act(nameField, () => info.rename())
                }
            }
            SettingsListTile {
                id: renameTile
                objectName: "groupInfoRenameTile"
                icon: "drive_file_rename_outline"
                title: L10n.tr.rename
                tileEnabled: !info.busy
                tapAction: () => screen.act(renameTile, () => info.rename())
            }
            SettingsSectionHeader {
                objectName: "groupInfoMemberCount"
                title: info.memberCountText
            }
            Repeater {
                model: info.members
                PersonTile {
                    id: memberTile
                    required property int index
                    required property var model
                    objectName: "groupInfoMember_" + index
                    userId: model.userId
                    userName: model.name
                    subtitleText: model.roleLabel
                    imageUrl: model.imageUrl
                    action: model.manageable && !info.busy ? () => screen.manage(memberTile.index, memberTile) : null
                }
            }
            SettingsListTile {
                id: addTile
                objectName: "groupInfoAddTile"
                icon: "person_add"
                title: L10n.tr.chatAddMember
                tileEnabled: !info.busy
                tapAction: () => screen.act(addTile, () => {
                    const picker = screen.open("person-picker", {
                        purpose: PersonPickerScreenModel.AddMember,
                        conversationId: screen.conversationId,
                        excludedIds: info.participantIds
                    })
                    if (picker)
                        picker.closed.connect(screen.pickerClosed)
                })
            }
            SettingsListTile {
                id: clearTile
                objectName: "groupInfoClearTile"
                icon: "cleaning_services"
                title: L10n.tr.chatClear
                tileEnabled: !info.busy
                tapAction: () => screen.act(clearTile, () => screen.confirm(L10n.tr.chatClear, L10n.tr.chatClearBody, yes => {
                    if (yes)
                        info.clear()
                }))
            }
            SettingsListTile {
                id: leaveTile
                objectName: "groupInfoLeaveTile"
                icon: "logout"
                title: L10n.tr.chatLeave
                tileEnabled: !info.busy
                tapAction: () => screen.act(leaveTile, () => screen.confirm(L10n.tr.chatLeave, L10n.tr.chatLeaveBody, yes => {
                    if (yes)
                        info.leave()
                }))
            }
        }
    }
}
