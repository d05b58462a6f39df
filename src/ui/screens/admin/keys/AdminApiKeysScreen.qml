import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/keys": the server's API keys, masked; Create Key asks for an
// application's name and shows the new key once (with Copy); a key's
// Revoke asks first, Cancel focused.
FocusScope {
    id: screen
    objectName: "adminApiKeysScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminApiKeysScreenModel {
        id: pageModel
        onRevokeRequested: revokeDialog.open()
        onShowingCreatedChanged: if (showingCreated) createdDialog.open()
    }
    readonly property AdminApiKeysScreenModel keysModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminApiKeysFailed"
        visible: !pageModel.loading && pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminApiKeysLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: screen.muted
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminApiKeysRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.reload()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: createButton.left; top: parent.top; margins: 16 }
            title: L10n.tr.adminApiKeysTitle
            icon: "vpn_key"
        }
        AdminPanelButton {
            id: createButton
            objectName: "adminCreateKey"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: header.verticalCenter }
            focus: true
            filled: true
            icon: "add"
            text: L10n.tr.adminCreateKey
            enabled: !pageModel.creating
            opacity: enabled ? 1 : 0.5
            KeyNavigation.down: list
            onPressed: createDialog.open()
        }
        ListView {
            id: list
            objectName: "adminApiKeysList"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 16 }
            clip: true
            spacing: 1
            keyNavigationEnabled: true
            model: pageModel.keys
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminApiKeysTitle
            Keys.onUpPressed: event => { if (currentIndex <= 0) createButton.forceActiveFocus(); else decrementCurrentIndex() }
            delegate: FocusScope {
                id: keyRow
                required property int index
                required property var model
                width: ListView.view.width
                height: 72
                focus: ListView.isCurrentItem
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
                }
                SfSymbol {
                    id: keyIcon
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    icon: "vpn_key"
                    size: 24
                    color: FocusTheme.accent
                }
                Column {
                    anchors { left: keyIcon.right; leftMargin: 14; right: revoke.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: keyRow.model.appName
                        color: FocusTheme.onSurface
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: keyRow.model.subtitle
                        color: screen.muted
                        font.pixelSize: 12
                        font.family: "monospace"
                    }
                }
                AdminPanelButton {
                    id: revoke
                    objectName: "adminRevokeKey_" + keyRow.index
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    focus: true
                    icon: "delete"
                    accessibleName: L10n.tr.revoke + " " + keyRow.model.appName
                    onPressed: pageModel.requestRevoke(keyRow.index)
                }
            }
        }
        Text {
            objectName: "adminApiKeysEmpty"
            anchors.centerIn: list
            visible: list.count === 0
            textFormat: Text.PlainText
            text: L10n.tr.adminNoApiKeys
            color: screen.muted
            font.pixelSize: 16
        }
    }

    SettingsConfirmDialog {
        id: revokeDialog
        objectName: "adminRevokeConfirm"
        title: L10n.tr.adminRevokeApiKey
        message: pageModel.revokeMessage
        confirmLabel: L10n.tr.revoke
        onConfirmed: pageModel.confirmRevoke()
        onClosed: pageModel.cancelRevoke()
    }

    FocusRestoringDialog {
        id: createDialog
        objectName: "adminCreateKeyDialog"
        property bool answered: false
        onAboutToShow: { answered = false; nameField.text = "" }
        onOpened: nameField.forceActiveFocus()
        function answer() {
            answered = true
            const name = nameField.text.trim()
            close()
            pageModel.create(name)
        }
        Rectangle {
            width: Math.max(300, Math.min(440, (createDialog.parent ? createDialog.parent.width : 472) - 32))
            height: createColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: createColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.adminCreateApiKey
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                AdminTextField {
                    id: nameField
                    objectName: "adminCreateKeyName"
                    width: parent.width
                    label: L10n.tr.adminAppName
                    onAccepted: createDialog.answer()
                    KeyNavigation.down: createCancel
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: createCancel
                        objectName: "adminCreateKeyCancel"
                        text: L10n.tr.cancel
                        KeyNavigation.up: nameField
                        KeyNavigation.right: createConfirm
                        onPressed: createDialog.close()
                    }
                    AdminPanelButton {
                        id: createConfirm
                        objectName: "adminCreateKeyConfirm"
                        filled: true
                        text: L10n.tr.create
                        KeyNavigation.up: nameField
                        onPressed: createDialog.answer()
                    }
                }
            }
        }
    }

    // The new key, shown here once and nowhere else.
    FocusRestoringDialog {
        id: createdDialog
        objectName: "adminKeyCreatedDialog"
        onOpened: (pageModel.createdToken !== "" ? copyButton : doneButton).forceActiveFocus()
        // Opened by an answer, not a key: the focus goes back to Create Key.
        onClosed: {
            pageModel.closeCreated()
            createButton.forceActiveFocus()
        }
        Rectangle {
            width: Math.max(300, Math.min(520, (createdDialog.parent ? createdDialog.parent.width : 552) - 32))
            height: createdColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: createdColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.adminApiKeyCreated
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                TextEdit {
                    objectName: "adminKeyCreatedText"
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    text: pageModel.createdText
                    color: Theme.colors.onSurface
                    font.pixelSize: 15
                    font.family: pageModel.createdToken !== "" ? "monospace" : Qt.application.font.family
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: copyButton
                        objectName: "adminKeyCopy"
                        visible: pageModel.createdToken !== ""
                        icon: "content_copy"
                        text: L10n.tr.copy
                        KeyNavigation.right: doneButton
                        onPressed: pageModel.copyCreated()
                    }
                    AdminPanelButton {
                        id: doneButton
                        objectName: "adminKeyDone"
                        filled: true
                        text: L10n.tr.done
                        onPressed: createdDialog.close()
                    }
                }
            }
        }
    }
}
