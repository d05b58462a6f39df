import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/backups": the server's backups, newest first; Create Backup asks
// what to include and waits under a progress dialog; a backup's Details
// show its manifest, its Restore asks four times (Cancel focused each time).
FocusScope {
    id: screen
    objectName: "adminBackupsScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminBackupsScreenModel {
        id: pageModel
        onRestoreStepChanged: if (restoreStep > 0) restoreDialog.open()
        onManifestTextChanged: {
            if (manifestText === "")
                return
            manifestDialog.returnTo = screen.Window.activeFocusItem
            manifestDialog.open()
        }
        onProgressTextChanged: progressText !== "" ? progressDialog.open() : progressDialog.close()
    }
    readonly property AdminBackupsScreenModel backupsModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading && list.count === 0
        running: visible
    }

    Column {
        objectName: "adminBackupsFailed"
        visible: !pageModel.loading && pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminBackupsLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "adminBackupsError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: screen.muted
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminBackupsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.reload()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.failed && !(pageModel.loading && list.count === 0)

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: createButton.left; top: parent.top; margins: 16 }
            title: L10n.tr.adminBackupsTitle
            icon: "backup"
        }
        AdminPanelButton {
            id: createButton
            objectName: "adminCreateBackup"
            anchors { right: refreshButton.left; rightMargin: 8; verticalCenter: header.verticalCenter }
            focus: true
            filled: true
            icon: "add"
            text: L10n.tr.adminCreateBackup
            enabled: !pageModel.creating
            opacity: enabled ? 1 : 0.5
            KeyNavigation.right: refreshButton
            KeyNavigation.down: list
            onPressed: optionsDialog.open()
        }
        AdminPanelButton {
            id: refreshButton
            objectName: "adminBackupsRefresh"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: header.verticalCenter }
            icon: "refresh"
            accessibleName: L10n.tr.refresh
            KeyNavigation.down: list
            onPressed: pageModel.reload()
        }
        ListView {
            id: list
            objectName: "adminBackupsList"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 16 }
            clip: true
            spacing: 1
            keyNavigationEnabled: true
            model: pageModel.backups
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminBackupsTitle
            Keys.onUpPressed: event => { if (currentIndex <= 0) createButton.forceActiveFocus(); else decrementCurrentIndex() }
            delegate: FocusScope {
                id: backupRow
                required property int index
                required property var model
                width: ListView.view.width
                height: Math.max(76, texts.implicitHeight + 20)
                focus: ListView.isCurrentItem
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
                }
                SfSymbol {
                    id: backupIcon
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    icon: "backup"
                    size: 24
                    color: FocusTheme.accent
                }
                Column {
                    id: texts
                    anchors { left: backupIcon.right; leftMargin: 14; right: details.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: backupRow.model.name
                        color: FocusTheme.onSurface
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        elide: Text.ElideMiddle
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: backupRow.model.subtitle
                        color: screen.muted
                        font.pixelSize: 12
                        elide: Text.ElideMiddle
                    }
                }
                AdminPanelButton {
                    id: details
                    objectName: "adminBackupDetails_" + backupRow.index
                    anchors { right: restore.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    focus: true
                    icon: "description"
                    accessibleName: L10n.tr.adminViewDetails
                    KeyNavigation.right: restore
                    onPressed: pageModel.viewManifest(backupRow.index)
                }
                AdminPanelButton {
                    id: restore
                    objectName: "adminBackupRestore_" + backupRow.index
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    icon: "restore"
                    accessibleName: L10n.tr.restore
                    KeyNavigation.left: details
                    onPressed: pageModel.requestRestore(backupRow.index)
                }
            }
        }
        Text {
            objectName: "adminBackupsEmpty"
            anchors.centerIn: list
            visible: list.count === 0 && !pageModel.loading
            textFormat: Text.PlainText
            text: L10n.tr.adminNoBackups
            color: screen.muted
            font.pixelSize: 16
        }
    }

    FocusRestoringDialog {
        id: optionsDialog
        objectName: "adminBackupOptions"
        onOpened: cancelOptions.forceActiveFocus()
        Rectangle {
            width: Math.max(300, Math.min(440, (optionsDialog.parent ? optionsDialog.parent.width : 472) - 32))
            height: optionsColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: optionsColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 8
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.adminBackupOptionsTitle
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.adminBackupInclude
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                CheckBox {
                    objectName: "adminBackupDatabase"
                    palette.windowText: Theme.colors.onSurface
                    checked: true
                    enabled: false
                    text: L10n.tr.adminBackupDatabase + " — " + L10n.tr.adminBackupDatabaseAlways
                    Accessible.name: text
                }
                CheckBox {
                    id: metadata
                    palette.windowText: Theme.colors.onSurface
                    objectName: "adminBackupMetadata"
                    checked: true
                    text: L10n.tr.adminBackupMetadata
                    Accessible.name: text
                    KeyNavigation.down: subtitles
                }
                CheckBox {
                    id: subtitles
                    palette.windowText: Theme.colors.onSurface
                    objectName: "adminBackupSubtitles"
                    checked: true
                    text: L10n.tr.adminBackupSubtitles
                    Accessible.name: text
                    KeyNavigation.up: metadata
                    KeyNavigation.down: trickplay
                }
                CheckBox {
                    id: trickplay
                    palette.windowText: Theme.colors.onSurface
                    objectName: "adminBackupTrickplay"
                    checked: true
                    text: L10n.tr.adminBackupTrickplay
                    Accessible.name: text
                    KeyNavigation.up: subtitles
                    KeyNavigation.down: cancelOptions
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: cancelOptions
                        objectName: "adminBackupOptionsCancel"
                        text: L10n.tr.cancel
                        KeyNavigation.up: trickplay
                        KeyNavigation.right: createOptions
                        onPressed: optionsDialog.close()
                    }
                    AdminPanelButton {
                        id: createOptions
                        objectName: "adminBackupOptionsCreate"
                        filled: true
                        text: L10n.tr.create
                        KeyNavigation.up: trickplay
                        onPressed: {
                            optionsDialog.close()
                            pageModel.create(metadata.checked, subtitles.checked, trickplay.checked)
                        }
                    }
                }
            }
        }
    }

    SettingsConfirmDialog {
        id: restoreDialog
        objectName: "adminRestoreConfirm"
        property bool advancing: false
        title: L10n.tr.adminConfirmRestore
        message: pageModel.restoreMessage
        confirmLabel: pageModel.restoreConfirmLabel
        onConfirmed: advancing = true
        onClosed: {
            if (!advancing) {
                pageModel.cancelRestore()
                return
            }
            advancing = false
            // The next question opens once this one has closed.
            pageModel.confirmRestoreStep()
        }
    }

    Popup {
        id: progressDialog
        objectName: "adminBackupProgress"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: Overlay.overlay
        padding: 24
        background: Rectangle { radius: Theme.radius(16); color: Theme.withOpacity(Theme.colors.surface, 0.95) }
        Row {
            spacing: 16
            BusyIndicator { running: progressDialog.visible; width: 36; height: 36 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: pageModel.progressText
                color: Theme.colors.onSurface
                font.pixelSize: 16
            }
        }
    }

    FocusRestoringDialog {
        id: manifestDialog
        objectName: "adminBackupManifest"
        onOpened: closeManifest.forceActiveFocus()
        // Opened by an answer, not a key: the control that asked gets the
        // focus back itself.
        property Item returnTo: null
        onClosed: {
            pageModel.closeManifest()
            if (returnTo && returnTo.visible)
                returnTo.forceActiveFocus()
            returnTo = null
        }
        Rectangle {
            width: Math.max(280, Math.min(640, (manifestDialog.parent ? manifestDialog.parent.width : 672) - 32))
            height: Math.min(manifestColumn.implicitHeight + 48, (manifestDialog.parent ? manifestDialog.parent.height : 600) - 48)
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: manifestColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: pageModel.manifestTitle
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
                Flickable {
                    id: manifestScroll
                    width: parent.width
                    height: Math.min(manifestText.implicitHeight, (manifestDialog.parent ? manifestDialog.parent.height : 600) - 200)
                    contentHeight: manifestText.implicitHeight
                    contentWidth: manifestText.implicitWidth
                    clip: true
                    TextEdit {
                        id: manifestText
                        objectName: "adminBackupManifestText"
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: pageModel.manifestText
                        color: Theme.colors.onSurface
                        font.pixelSize: 12
                        font.family: "monospace"
                    }
                }
                AdminPanelButton {
                    id: closeManifest
                    objectName: "adminBackupManifestClose"
                    anchors.right: parent.right
                    filled: true
                    text: L10n.tr.close
                    onPressed: manifestDialog.close()
                }
            }
        }
    }
}
