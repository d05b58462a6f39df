import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/repositories": the server's plugin repositories in a chosen
// order; each row's switch enables or disables it, its menu edits or
// removes it (after a question, Cancel focused), the add button opens the
// repository dialog. Every change sends the whole list.
FocusScope {
    id: screen
    objectName: "adminRepositoriesScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminRepositoriesScreenModel {
        id: pageModel
        onDialogAsked: {
            repoDialog.editing = dialogEditing
            repoDialog.startName = dialogName
            repoDialog.startUrl = dialogUrl
            repoDialog.startEnabled = dialogEnabled
            repoDialog.open()
        }
        onRemoveAsked: confirmDialog.open()
    }
    readonly property AdminRepositoriesScreenModel repositoriesModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.55)

    BusyIndicator { anchors.centerIn: parent; visible: pageModel.loading || pageModel.busy; running: visible; z: 2 }

    Column {
        objectName: "adminRepositoriesFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: FocusTheme.onSurface
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminRepositoriesRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            title: L10n.tr.adminDrawerRepositories
            subtitle: pageModel.empty ? L10n.tr.adminReposEmptySubtitle : ""
            icon: "source"
        }
        SfSymbol {
            objectName: "adminRepositoriesEmpty"
            visible: pageModel.empty
            anchors.centerIn: parent
            icon: "source"
            size: 96
            color: screen.muted
        }
        Row {
            id: sortRow
            visible: !pageModel.empty
            anchors { right: parent.right; rightMargin: 16; top: header.bottom }
            spacing: 8
            SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "sort"; size: 20; color: screen.muted }
            AdminPanelButton {
                id: sortButton
                objectName: "adminRepositoriesSort"
                text: pageModel.sortLabels[pageModel.sort]
                accessibleName: text
                KeyNavigation.down: list
                KeyNavigation.right: addButton
                onPressed: sortMenu.open()
            }
        }
        ListView {
            id: list
            objectName: "adminRepositoriesList"
            visible: !pageModel.empty
            anchors { left: parent.left; right: parent.right; top: sortRow.bottom; bottom: parent.bottom; topMargin: 12 }
            focus: true
            clip: true
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 96
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.repositories
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerRepositories
            delegate: FocusScope {
                id: tile
                required property int index
                required property string title
                required property string url
                required property bool isEnabled
                objectName: "adminRepository_" + index
                width: ListView.view.width - 32
                height: Math.max(60, texts.implicitHeight + 20)
                focus: ListView.isCurrentItem
                Accessible.role: Accessible.ListItem
                Accessible.name: title
                Accessible.description: url
                Rectangle {
                    anchors.fill: parent
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.04)
                    radius: FocusTheme.cornerRadius(tile.index === 0 ? 18 : 4)
                }
                SfSymbol {
                    id: glyph
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    icon: "source"
                    size: 22
                    color: tile.isEnabled ? FocusTheme.accent : screen.muted
                }
                Column {
                    id: texts
                    anchors { left: glyph.right; leftMargin: 12; right: actions.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: tile.title
                        color: tile.isEnabled ? FocusTheme.onSurface : screen.muted
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: tile.url
                        color: FocusTheme.onSurface
                        opacity: tile.isEnabled ? 0.7 : 0.35
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Row {
                    id: actions
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 4
                    AdminSwitchRow {
                        id: toggle
                        objectName: "adminRepositoryToggle_" + tile.index
                        focus: true
                        width: 76
                        title: ""
                        checked: tile.isEnabled
                        Accessible.name: L10n.tr.enabled + " " + tile.title
                        KeyNavigation.right: edit
                        onToggled: pageModel.toggle(tile.index)
                    }
                    AdminPanelButton {
                        id: edit
                        objectName: "adminRepositoryEdit_" + tile.index
                        icon: "edit"
                        accessibleName: L10n.tr.edit + " " + tile.title
                        KeyNavigation.left: toggle
                        KeyNavigation.right: remove
                        onPressed: pageModel.beginEdit(tile.index)
                    }
                    AdminPanelButton {
                        id: remove
                        objectName: "adminRepositoryRemove_" + tile.index
                        icon: "delete"
                        accessibleName: L10n.tr.adminReposRemove + " " + tile.title
                        KeyNavigation.left: edit
                        KeyNavigation.right: addButton
                        onPressed: pageModel.requestRemove(tile.index)
                    }
                }
            }
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    sortButton.forceActiveFocus()
                else
                    decrementCurrentIndex()
            }
        }
        RoundButton {
            id: addButton
            objectName: "adminRepositoryAdd"
            anchors { right: parent.right; bottom: parent.bottom; margins: 24 }
            width: 56
            height: 56
            focus: pageModel.empty
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.adminReposAddTitle
            KeyNavigation.left: list
            KeyNavigation.up: list
            Keys.onReturnPressed: pageModel.beginAdd()
            Keys.onEnterPressed: pageModel.beginAdd()
            onClicked: pageModel.beginAdd()
            background: Rectangle {
                radius: 28
                color: FocusTheme.accent
                border.width: addButton.activeFocus ? 3 : 0
                border.color: FocusTheme.onSurface
            }
            contentItem: SfSymbol { icon: "add"; size: 28; color: FocusTheme.surface }
        }
    }

    FocusRestoringDialog {
        id: sortMenu
        objectName: "adminRepositoriesSortMenu"
        onOpened: sortItems.itemAt(pageModel.sort).forceActiveFocus()
        Rectangle {
            width: 300
            height: sortColumn.implicitHeight + 24
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: sortColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 4
                Repeater {
                    id: sortItems
                    model: pageModel.sortLabels
                    delegate: AdminPanelButton {
                        required property string modelData
                        required property int index
                        objectName: "adminRepositoriesSort_" + index
                        width: parent.width
                        text: modelData
                        filled: index === pageModel.sort
                        KeyNavigation.up: index > 0 ? sortItems.itemAt(index - 1) : null
                        KeyNavigation.down: index < 3 ? sortItems.itemAt(index + 1) : null
                        onPressed: {
                            sortMenu.close()
                            pageModel.sort = index
                        }
                    }
                }
            }
        }
    }

    AdminRepositoryDialog {
        id: repoDialog
        canSave: url => pageModel.canSave(url)
        onAnswered: (name, url, enabled) => pageModel.saveDialog(name, url, enabled)
        onCancelled: pageModel.cancelDialog()
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminRepositoriesConfirm"
        title: L10n.tr.adminRemoveRepository
        message: pageModel.confirmMessage
        confirmLabel: L10n.tr.adminReposRemove
        onConfirmed: pageModel.confirmRemove()
        onClosed: pageModel.cancelRemove()
    }
}
