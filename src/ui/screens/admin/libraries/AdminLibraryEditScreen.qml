import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/libraries/:libraryId": one library's folders, options and
// downloaders in three tabs over one options document. Left and Right walk
// the tab strip, Enter opens a tab, Down enters it; Up and Down walk a
// tab's controls, Up from its first one returns to the strip.
FocusScope {
    id: screen
    objectName: "adminLibraryEditScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminLibraryEditScreenModel {
        id: pageModel
        libraryId: screen.route && screen.route.params ? (screen.route.params.libraryId || "") : ""
        onLoadingChanged: if (!loading && !failed) Qt.callLater(() => screen.focusLoadedPage())
        onFailedChanged: if (failed) Qt.callLater(() => retryButton.forceActiveFocus())
        onRemovalPathChanged: if (removalPath !== "") removeDialog.open()
    }
    readonly property AdminLibraryEditScreenModel editor: pageModel

    // The loaded page's tab strip takes the focus unless a key already
    // moved it along the strip or into a tab between the load and this
    // call (on TV the page's first control, above the strip, may hold it).
    function focusLoadedPage() {
        const focused = screen.Window.activeFocusItem
        if (!inside(focused, tabStrip) && !inside(focused, tabs))
            tabStrip.focusCurrent()
    }
    function inside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    function moveInTab(forward) {
        const page = tabs.children[tabs.currentIndex]
        const from = screen.Window.activeFocusItem
        let next = from ? from.nextItemInFocusChain(forward) : null
        if (next && inside(next, page)) {
            next.forceActiveFocus()
            FocusScroll.ensureVisible(next, 0.5, 150)
            return
        }
        if (!forward)
            tabStrip.focusCurrent()
    }
    function firstInTab(index) {
        pageModel.currentTab = index
        const page = tabs.children[index]
        const next = page ? page.nextItemInFocusChain(true) : null
        if (next && inside(next, page)) {
            next.forceActiveFocus()
            FocusScroll.ensureVisible(next, 0.5, 150)
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminLibraryEditFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminLibraryLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "adminLibraryEditError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            id: retryButton
            objectName: "adminLibraryEditRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        AdminScreenHeader {
            id: header
            objectName: "adminLibraryEditHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 20 }
            title: pageModel.title
            subtitle: pageModel.subtitle
            icon: "folder_open"
        }

        AdminLibraryTabStrip {
            id: tabStrip
            objectName: "adminLibraryTabs"
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 8; rightMargin: 8 }
            labels: pageModel.tabLabels
            selectedIndex: pageModel.currentTab
            wrap: pageModel.wrapTabs
            Accessible.role: Accessible.PageTabList
            Accessible.name: pageModel.title
            onChosen: index => pageModel.currentTab = index
            onDownRequested: index => screen.firstInTab(index)
        }

        // All three tabs are built; the chosen one shows, so each keeps its
        // scroll position and fields while hidden.
        StackLayout {
            id: tabs
            anchors { left: parent.left; right: parent.right; top: tabStrip.bottom; bottom: parent.bottom; topMargin: 8 }
            currentIndex: pageModel.currentTab
            Keys.onPressed: event => {
                if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
                    screen.moveInTab(DpadKeys.isDownKey(event.key))
                    event.accepted = true
                }
            }
            AdminLibraryPathsTab { editor: pageModel }
            AdminLibraryOptionsTab { editor: pageModel }
            AdminLibraryDownloadersTab { editor: pageModel }
        }
    }

    SettingsConfirmDialog {
        id: removeDialog
        objectName: "adminLibraryRemovePath"
        title: L10n.tr.adminRemovePath
        message: L10n.tr.format("adminRemovePathConfirm", [pageModel.removalPath])
        confirmLabel: L10n.tr.adminReposRemove
        onConfirmed: pageModel.confirmRemoval()
        onClosed: if (pageModel.removalPath !== "") pageModel.cancelRemoval()
    }
}
