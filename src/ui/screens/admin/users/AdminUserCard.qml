import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One user of the users page: avatar, name (struck through when disabled),
// password state, status chips and the Manage, Enable/Disable and Delete
// buttons (Left and Right move between them). The signed-in
// administrator's own card has no Disable and no Delete.
FocusScope {
    id: card
    objectName: "adminUserCard_" + model.name

    required property int index
    required property var model
    readonly property string userId: model.userId
    signal openRequested()
    signal toggleRequested()
    signal deleteRequested()

    height: box.height
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.hasPassword ? L10n.tr.passwordSet : L10n.tr.noPasswordConfigured

    readonly property color errorColor: "#e5484d"

    AdminListCard {
        id: box
        width: parent.width
        height: content.implicitHeight + 28
        border.width: card.activeFocus ? 2 : 0.5
        border.color: card.activeFocus ? FocusTheme.accent
                                       : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)

        Column {
            id: content
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    id: avatar
                    width: 42
                    height: 42
                    radius: 21
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.25)
                    property bool imageFailed: false
                    Text {
                        anchors.centerIn: parent
                        visible: !image.visible
                        textFormat: Text.PlainText
                        text: card.model.initial
                        color: FocusTheme.onSurface
                        font.pixelSize: 18
                        font.bold: true
                    }
                    ArtworkImage {
                        id: image
                        anchors.fill: parent
                        visible: status === Image.Ready
                        active: card.model.imageUrl !== "" && !avatar.imageFailed
                        source: card.model.imageUrl
                        authorization: true
                        cornerRadius: 21
                        onStatusChanged: if (status === Image.Error) avatar.imageFailed = true
                    }
                }
                Column {
                    width: parent.width - avatar.width - editButton.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.model.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        font.strikeout: card.model.isDisabled
                        color: card.model.isDisabled ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.45)
                                                     : FocusTheme.onSurface
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.model.hasPassword ? L10n.tr.passwordSet : L10n.tr.noPasswordConfigured
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 12
                        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
                    }
                }
                AdminPanelButton {
                    id: editButton
                    objectName: "adminUserEdit_" + card.model.name
                    icon: "edit"
                    accessibleName: L10n.tr.adminEditUser
                    KeyNavigation.left: deleteButton.visible ? deleteButton : toggleButton.visible ? toggleButton : manageButton
                    onPressed: card.openRequested()
                }
            }

            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: [
                        { shown: card.model.isAdministrator, label: L10n.tr.admin, icon: "shield", error: false },
                        { shown: card.model.isDisabled, label: L10n.tr.disabled, icon: "block", error: true },
                        { shown: true, label: card.model.remoteAccess ? L10n.tr.remoteAccess : L10n.tr.localOnly,
                          icon: card.model.remoteAccess ? "cloud_done" : "cloud_off", error: false },
                        { shown: card.model.isHidden, label: L10n.tr.hidden, icon: "visibility_off", error: false }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        visible: modelData.shown
                        readonly property color tint: modelData.error ? card.errorColor : FocusTheme.accent
                        width: visible ? chipRow.implicitWidth + 16 : 0
                        height: 26
                        radius: 13
                        color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
                        border.width: 1
                        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: modelData.icon; size: 14; color: tint }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: modelData.label
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: tint
                            }
                        }
                    }
                }
            }

            Row {
                spacing: 8
                AdminPanelButton {
                    id: manageButton
                    objectName: "adminUserManage_" + card.model.name
                    focus: true
                    icon: "manage_accounts"
                    text: L10n.tr.manage
                    KeyNavigation.right: toggleButton.visible ? toggleButton : editButton
                    onPressed: card.openRequested()
                }
                AdminPanelButton {
                    id: toggleButton
                    objectName: "adminUserToggle_" + card.model.name
                    visible: !card.model.isSelf
                    icon: card.model.isDisabled ? "check_circle" : "block"
                    text: card.model.isDisabled ? L10n.tr.enable : L10n.tr.disable
                    KeyNavigation.right: deleteButton.visible ? deleteButton : editButton
                    onPressed: card.toggleRequested()
                }
                AdminPanelButton {
                    id: deleteButton
                    objectName: "adminUserDelete_" + card.model.name
                    visible: !card.model.isSelf
                    icon: "delete"
                    text: L10n.tr["delete"]
                    tint: card.errorColor
                    KeyNavigation.right: editButton
                    onPressed: card.deleteRequested()
                }
            }
        }
    }
    TapHandler { onTapped: card.openRequested() }
}
