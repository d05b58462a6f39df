import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The editor's folders: one row per folder with its remove button (asks
// first), Add Path, and the server's folder browser once opened; every
// change goes to the server at once.
Flickable {
    id: tab
    objectName: "adminLibraryPathsTab"

    property AdminLibraryEditScreenModel editor: null

    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 16
        y: 16
        width: tab.width - 32
        spacing: 4
        Repeater {
            model: tab.editor ? tab.editor.paths : null
            delegate: AdminLibraryPathRow {
                required property int index
                width: column.width
                removable: !tab.editor.busy
                removeButton.activeFocusOnTab: true
                onRemoveRequested: tab.editor.requestRemovePath(index)
            }
        }
        Text {
            objectName: "adminLibraryNoPaths"
            visible: tab.editor && !tab.editor.hasPaths
            topPadding: 16
            bottomPadding: 16
            textFormat: Text.PlainText
            text: L10n.tr.adminNoMediaPaths
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 15
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
        }
        Item { width: 1; height: 8 }
        AdminPanelButton {
            objectName: "adminLibraryAddPath"
            visible: tab.editor && !tab.editor.browserOpen
            filled: true
            icon: "add"
            text: L10n.tr.adminAddPath
            onPressed: {
                tab.editor.openBrowser()
                Qt.callLater(() => browser.forceActiveFocus())
            }
        }
        Item {
            visible: tab.editor && tab.editor.browserOpen
            width: parent.width
            height: visible ? 40 : 0
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.tr.adminBrowseFilesystem
                color: FocusTheme.onSurface
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            AdminPanelButton {
                objectName: "adminLibraryCloseBrowser"
                anchors.right: parent.right
                text: L10n.tr.cancel
                onPressed: tab.editor.closeBrowser()
            }
        }
        // Made afresh on every opening: it starts at the server's drives.
        Loader {
            id: browser
            active: !!tab.editor && tab.editor.browserOpen
            visible: active
            width: parent.width
            height: active ? 350 : 0
            focus: active
            sourceComponent: FilesystemBrowserPanel {
                onPathSelected: path => tab.editor.addPath(path)
            }
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(browser, 0.5, 150)
        }
    }
}
