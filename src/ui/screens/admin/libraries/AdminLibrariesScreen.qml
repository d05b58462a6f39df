import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/libraries": the server's libraries as cards (kind, name, folders)
// under the page header; a card opens its editor, its menu scans, edits,
// renames or deletes it (delete asks first, Cancel focused). Refresh All
// and Add Library float over the list's end. Up and Down walk the cards,
// Down from the last one reaches the buttons.
FocusScope {
    id: screen
    objectName: "adminLibrariesScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminLibrariesScreenModel {
        id: pageModel
        // Opened once the dialog's library name has been told too.
        onDialogChanged: Qt.callLater(() => {
            if (pageModel.dialog === AdminLibrariesScreenModel.Rename)
                renameDialog.open()
            else if (pageModel.dialog === AdminLibrariesScreenModel.Delete)
                deleteDialog.open()
        })
    }
    readonly property AdminLibrariesScreenModel librariesModel: pageModel

    // Shown again (a page pushed over it went): keys left resting on the
    // frame around the page come back to it.
    function claimFocusFromFrame() {
        const focused = screen.Window.activeFocusItem
        if (!screen.visible || !focused)
            return
        for (let item = screen.parent; item; item = item.parent) {
            if (item === focused) {
                screen.forceActiveFocus()
                return
            }
        }
    }
    readonly property Item windowFocus: Window.activeFocusItem
    onWindowFocusChanged: Qt.callLater(claimFocusFromFrame)
    onVisibleChanged: if (visible) Qt.callLater(claimFocusFromFrame)

    function act(action, row, itemId) {
        if (action === "edit")
            AppRouter.push(Destinations.adminLibrary(itemId))
        else if (action === "refresh")
            pageModel.refreshLibrary(row)
        else if (action === "rename")
            pageModel.requestRename(row)
        else if (action === "delete")
            pageModel.requestDelete(row)
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminLibrariesFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminLibrariesLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminLibrariesRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        ListView {
            id: list
            objectName: "adminLibrariesList"
            anchors.fill: parent
            focus: true
            clip: true
            leftMargin: 16
            rightMargin: 16
            topMargin: 20
            bottomMargin: 120
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.libraries
            reuseItems: false
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerLibraries
            header: Column {
                width: list.width - 32
                AdminScreenHeader {
                    width: parent.width
                    title: L10n.tr.adminDrawerLibraries
                    icon: "video_library"
                }
                Item { width: 1; height: pageModel.empty ? 48 : 0 }
                Text {
                    objectName: "adminLibrariesEmpty"
                    visible: pageModel.empty
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.adminNoLibraries
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                    font.pixelSize: 16
                }
            }
            delegate: AdminLibraryCard {
                width: ListView.view.width - 32
                focus: ListView.isCurrentItem
                onActionRequested: action => screen.act(action, index, model.itemId)
            }
            // A server without libraries: the keys go to Add Library (not while
            // the list is still coming, whose first card takes them).
            onActiveFocusChanged: if (activeFocus && pageModel.empty) addButton.forceActiveFocus()
            Connections {
                target: pageModel
                function onEmptyChanged() { if (pageModel.empty && list.activeFocus) addButton.forceActiveFocus() }
            }
            // The page opens at its top, its header whole: the header's
            // height settles as the libraries come, which would leave the
            // list scrolled into it.
            property bool openedAtTop: false
            onCountChanged: if (count > 0 && !openedAtTop) {
                openedAtTop = true
                Qt.callLater(list.positionViewAtBeginning)
            }
            // The card with the keys stays clear of the floating buttons.
            function keepCurrentClear() {
                const item = currentItem
                if (!item)
                    return
                const clearBottom = buttons.y - 8
                const bottom = item.y - contentY + item.height
                if (bottom > clearBottom)
                    contentY += bottom - clearBottom
            }
            onCurrentIndexChanged: Qt.callLater(keepCurrentClear)
            Keys.onDownPressed: event => {
                if (currentIndex >= count - 1)
                    refreshAllButton.forceActiveFocus()
                else
                    incrementCurrentIndex()
            }
        }

        Flow {
            id: buttons
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
            layoutDirection: screen.LayoutMirroring.enabled ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            AdminPanelButton {
                id: addButton
                objectName: "adminAddLibrary"
                filled: true
                icon: "add"
                text: L10n.tr.adminAddLibrary
                KeyNavigation.up: list
                KeyNavigation.left: refreshAllButton
                onPressed: AppRouter.push("/admin/libraries/add")
            }
            AdminPanelButton {
                id: refreshAllButton
                objectName: "adminRefreshAllLibraries"
                filled: true
                icon: "refresh"
                text: L10n.tr.adminRefreshAllLibraries
                KeyNavigation.up: list
                KeyNavigation.right: addButton
                onPressed: pageModel.refreshAll()
            }
        }
    }

    AdminLibraryRenameDialog {
        id: renameDialog
        objectName: "adminLibraryRename"
        currentName: pageModel.dialogName
        onRenamed: newName => pageModel.rename(newName)
        onClosed: pageModel.closeDialog()
    }
    AdminLibraryDeleteDialog {
        id: deleteDialog
        objectName: "adminLibraryDelete"
        libraryName: pageModel.dialogName
        onConfirmed: pageModel.confirmDelete()
        onClosed: pageModel.closeDialog()
    }
}
