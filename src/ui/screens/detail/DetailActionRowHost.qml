import QtQuick
import TarvoTV
import TarvoTV.Design

// An action row's model with the dialogs its presses open (the pickers,
// the rating, the request service's dialogs): each look of the row (the
// detail pages' rows, the nouveau buttons) places its buttons over it.
Item {
    id: root
    property ItemDetailScreenModel screenModel: null
    property bool compact: false
    property real uiScale: 1
    property real rowWidth: 0
    property bool edgeBeside: false
    property int forcedCount: -1
    property bool nouveau: false
    property bool overflowMenu: false
    signal displayOptionsRequested()
    readonly property alias model: rowModel
    readonly property var picker: pickerSlot.item

    DetailActionRowModel {
        id: rowModel
        screenModel: root.screenModel
        tv: Theme.isTV
        compact: root.compact
        windowWidth: root.Window.window ? root.Window.window.width : 1280
        uiScale: root.uiScale
        rowWidth: root.rowWidth
        edgeBeside: root.edgeBeside
        forcedCount: root.forcedCount
        nouveau: root.nouveau
        overflowMenu: root.overflowMenu
        onNavigate: (location) => AppRouter.push(location)
        onDisplayOptionsRequested: root.displayOptionsRequested()
        onSeerrRequestDialogRequested: (viewModel, is4k, qualityToggle, isContinuing, season) =>
            AppDialogs.showSeerrRequestDialog(viewModel, is4k, qualityToggle, isContinuing, season)
        onSeerrCancelRequestDialogRequested: (viewModel, is4k) => AppDialogs.showSeerrCancelRequestDialog(viewModel, is4k)
        onSeerrReportIssueDialogRequested: (viewModel, season, episode) =>
            AppDialogs.showSeerrReportIssueDialog(viewModel, season, episode)
        onSeerrManageRequestsSheetRequested: (viewModel) => AppDialogs.showSeerrManageRequestsSheet(viewModel)
        onPickerRequested: (name, title, options, selected, subtitle) => {
            pickerSlot.active = true
            const picker = pickerSlot.item
            picker.name = name
            picker.title = title
            picker.subtitle = subtitle
            picker.options = options
            picker.selectedIndex = selected >= 0 ? selected : undefined
            picker.open()
        }
        onRatingDialogRequested: (model) => {
            ratingSlot.active = true
            ratingSlot.item.model = model
            ratingSlot.item.open()
        }
    }

    // Built when the rating dialog first opens, and kept.
    Loader {
        id: ratingSlot
        active: false
        sourceComponent: PersonalRatingDialog { }
    }

    // "More Actions" of a row whose More opens a menu: built when it first
    // opens, and kept; the chosen action runs once it has gone.
    function openOverflowMenu() {
        if (!rowModel.hasMore)
            return
        menuSlot.active = true
        menuSlot.item.open()
    }
    Loader {
        id: menuSlot
        active: false
        sourceComponent: DetailOverflowMenu {
            objectName: "detailOverflowMenu"
            entries: rowModel.overflow
            onChosen: (action, held) => {
                if (held)
                    rowModel.longPress(action)
                else
                    rowModel.press(action)
            }
        }
    }

    // Built when a picker first opens, and kept.
    Loader {
        id: pickerSlot
        active: false
        sourceComponent: TrackSelectorDialog {
            objectName: "detailActionPicker"
            property string name
            onFinished: result => rowModel.choose(name, result === undefined ? -1 : result)
        }
    }
}
