import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The action row of an album's or playlist's page: Play (where the page's
// focus starts), Shuffle, Download, Delete Downloaded, Delete and Playlist,
// centred and wrapping. Up stays, Down goes to the first track, and the
// row's ends keep the focus; which buttons stand here comes from the row's
// model.
FocusScope {
    id: root
    property bool compact: false
    property ItemDetailScreenModel screenModel: null
    property var downAction: null
    property var focusedAction: null
    readonly property real uiScale: screenModel ? screenModel.uiScale : 1
    readonly property real gap: 8 * (compact ? 1 : uiScale)
    readonly property real lineGap: 12 * (compact ? 1 : uiScale)
    readonly property Item primary: buttons.count > 0 ? buttons.itemAt(0) : null
    readonly property alias rowModel: rowModel

    implicitHeight: flow.implicitHeight

    AlbumActionRowModel {
        id: rowModel
        screenModel: root.screenModel
        tv: Theme.isTV
        onConfirmDeleteDownloadedRequested: {
            dialogs.active = true
            dialogs.item.deleteDownloaded.open()
        }
        onConfirmDeleteRequested: {
            dialogs.active = true
            dialogs.item.deleteItem.open()
        }
    }

    DetailActionButtonLook {
        id: buttonLook
        compact: root.compact
        uiScale: root.uiScale
        neon: Theme.isNeonPulse
        focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
        focusBorderWidth: FocusTheme.focusBorderWidth
        accent: Theme.colors.accent
        onSurface: Theme.colors.onSurface
        buttonFocused: Theme.colors.buttonFocused
        onButtonFocused: Theme.colors.onButtonFocused
        onButtonNormal: Theme.colors.onButtonNormal
        tileRadius: Theme.radius(root.compact ? 14 : 15 * root.uiScale)
        captionSize: Theme.text.labelSmall.size || 11
        keyboardMode: InputModeTracker.keyboardMode
    }

    // The key of the button that last had the focus: when a rebuild takes
    // its delegate away (Delete Downloaded goes), the focus stays in the row.
    property string lastFocusedKey: ""
    function restoreFocus() {
        if (!root.activeFocus || !root.Window.window || root.Window.window.activeFocusItem !== root)
            return
        for (let i = 0; i < buttons.count; ++i) {
            const item = buttons.itemAt(i)
            if (item && item.entryKey === root.lastFocusedKey) {
                item.forceActiveFocus()
                return
            }
        }
        if (root.primary)
            root.primary.forceActiveFocus()
    }
    Connections {
        target: rowModel
        function onRowChanged() { Qt.callLater(root.restoreFocus) }
    }

    Flow {
        id: flow
        readonly property real margin: root.compact ? 16 : 48
        x: Math.max(margin, (root.width - childrenRect.width) / 2)
        width: root.width - 2 * margin
        spacing: root.gap
        Repeater {
            id: buttons
            model: rowModel.entries
            delegate: DetailActionButtonItem {
                required property int index
                required property var model
                entryKey: model.entryKey
                label: model.label
                icon: model.icon
                objectName: entryKey === "play" ? "detailPlayButton" : "detailAction_" + entryKey
                look: buttonLook
                place: index
                focus: index === 0
                keyHandler: (event) => {
                    const move = rowModel.keyMove(event, index, buttons.count,
                                                  Qt.application.layoutDirection === Qt.RightToLeft)
                    if (move === AlbumActionRowModel.Stay)
                        return true
                    if (move === AlbumActionRowModel.Down) {
                        if (typeof root.downAction === "function")
                            root.downAction()
                        return true
                    }
                    // Buttons that came later stand in their place, not last.
                    if (move === AlbumActionRowModel.Previous || move === AlbumActionRowModel.Next) {
                        const next = buttons.itemAt(move === AlbumActionRowModel.Next ? index + 1 : index - 1)
                        if (next)
                            next.forceActiveFocus()
                        return true
                    }
                    return false
                }
                onActivated: rowModel.press(model.action)
                onActiveFocusChanged: if (activeFocus) {
                    root.lastFocusedKey = entryKey
                    if (typeof root.focusedAction === "function")
                        root.focusedAction()
                }
            }
        }
    }

    // The confirmations: built when one first opens, and kept.
    Loader {
        id: dialogs
        active: false
        sourceComponent: Item {
            readonly property var deleteDownloaded: deleteDownloadedDialog
            readonly property var deleteItem: deleteItemDialog
            DetailConfirmDialog {
                id: deleteDownloadedDialog
                objectName: "deleteDownloadedDialog"
                title: L10n.tr.deleteDownloadedAlbum
                message: L10n.tr.format("deleteDownloadedTracksMessage", [rowModel.albumName])
                confirmLabel: L10n.tr["delete"]
                onConfirmed: rowModel.deleteDownloadedConfirmed()
            }
            DetailConfirmDialog {
                id: deleteItemDialog
                objectName: "deleteItemDialog"
                title: rowModel.isPlaylist ? L10n.tr.deletePlaylist : L10n.tr.deleteItem
                message: rowModel.isPlaylist ? L10n.tr.deletePlaylistMessage : L10n.tr.deleteItemMessage
                confirmLabel: L10n.tr["delete"]
                onConfirmed: rowModel.deleteConfirmed()
            }
        }
    }
}
