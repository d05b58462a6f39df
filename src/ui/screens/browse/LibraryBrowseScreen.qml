import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/library/:libraryId", "/genre/:genreName", "/studio/:studioName": one
// library (or the titles of a genre or a studio) as a paged grid of cards,
// with its header, letter bar, category tabs and dialogs. Everything it
// shows and does comes from its screen model.
FocusScope {
    id: page
    objectName: "libraryBrowseScreen"
    property RoutePage route
    readonly property LibraryBrowseViewModel vm: screen.viewModel
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool compact: !isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property int layoutName: screen.layout
    readonly property color accent: Theme.colors.accent

    focus: true

    LibraryBrowseScreenModel {
        id: screen
        route: page.route
        onScrollToIndex: index => body.showIndex(index)
    }

    PageBackground {
        objectName: "libraryBackground"
        anchors.fill: parent
    }

    // The focused card's backdrop once the focus rested, faded in over the
    // last one; blurred as the browsing blur setting asks (decoded smaller then).
    readonly property bool backdropShown: !compact && !screen.hideBackdrops && screen.backdropUrl.length > 0
    // The veil over the backdrop is the background colour at this opacity.
    // Over an opaque background that is the backdrop drawn with the rest as
    // its own opacity: the same pixels with one window-sized blend fewer.
    // While two backdrops cross-fade they are drawn into a layer first, so
    // that the veil covers them as one image, as it did.
    readonly property real veilOpacity: 115 / 255
    readonly property bool veilInBackdrop: !Theme.isGlass && Theme.colors.background.a === 1
    FullscreenBackdrop {
        objectName: "libraryBackdrop"
        anchors.fill: parent
        visible: page.backdropShown
        source: visible ? screen.backdropUrl : ""
        fadeDuration: 800
        decodeWidth: screen.backdropBlur > 0 ? 640 : 1920
        blurSigma: Math.min(screen.backdropBlur, 12)
        opacity: page.veilInBackdrop ? 1 - page.veilOpacity : 1
        layer.enabled: page.veilInBackdrop && switcher.fading
    }

    // The veil itself where the background is translucent (the glass themes'
    // backdrop shows through); without a backdrop it would only cover the
    // background with its own colour, a full-window blend every frame.
    Rectangle {
        objectName: "libraryBackdropVeil"
        anchors.fill: parent
        visible: page.backdropShown && !page.veilInBackdrop
        color: Theme.withOpacity(Theme.colors.background, page.veilOpacity)
    }

    Column {
        anchors.fill: parent

        LibraryHeader {
            id: header
            width: parent.width
            screenModel: screen
            viewModel: page.vm
            compact: page.compact
            isTV: page.isTV
            onSortRequested: sortDialog.open()
            onSettingsRequested: settingsDialog.open()
            onGroupRequested: groupDialog.open()
            onDownRequested: body.focusFirst()
        }

        // Away from TV a button leads back to the start once the grid
        // scrolled away; on TV Back does, and focuses the first card.
        QuickReturnWrapper {
            id: quickReturn
            width: parent.width
            height: parent.height - header.height
            flickable: body.currentFlickable
            horizontal: page.vm ? page.vm.display.scrollDirection === LibraryDisplayChoices.Horizontal && page.layoutName !== LibraryBrowseScreenModel.Songs : false
            route: page.route
            onReturned: body.returnToStart()

            LibraryBody {
                id: body
                anchors.fill: parent
                screenModel: screen
                viewModel: page.vm
                compact: page.compact
                isTV: page.isTV
                onUpRequested: header.focusFirstButton()
                onContextRequested: index => page.openContextMenu(index)
            }
        }
    }

    // The context menu of a card; focus goes back to the card when it closes.
    property var contextItem: ({})
    property Item contextReturn: null
    function openContextMenu(index) {
        const item = screen.contextItem(index)
        if (!item.id)
            return
        contextReturn = page.Window.activeFocusItem
        contextItem = item
        menuLayer.visible = true
        menu.forceActiveFocus()
    }
    function closeContextMenu() {
        menuLayer.visible = false
        if (contextReturn)
            contextReturn.forceActiveFocus()
    }

    Rectangle {
        objectName: "libraryLetterJumpBusy"
        anchors.fill: parent
        visible: screen.letterJumpBusy
        color: Qt.rgba(0, 0, 0, 0.45)
        BusyIndicatorRing {
            anchors.centerIn: parent
        }
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: menuLayer
        objectName: "libraryContextMenu"
        anchors.fill: parent
        visible: false
        color: "#99000000"
        TapHandler { onTapped: page.closeContextMenu() }
        ItemContextMenu {
            id: menu
            anchors.centerIn: parent
            height: implicitHeight
            item: page.contextItem
            onCloseRequested: page.closeContextMenu()
        }
        BackInterceptor {
            stage: BackInterceptor.Inline
            enabled: menuLayer.visible
            onBackRequested: event => { page.closeContextMenu(); event.accepted = true }
        }
    }

    LibrarySortFilterDialog {
        id: sortDialog
        screenModel: screen
        viewModel: page.vm
    }

    LibrarySettingsDialog {
        id: settingsDialog
        screenModel: screen
        viewModel: page.vm
    }

    LibraryGroupByDialog {
        id: groupDialog
        screenModel: screen
        viewModel: page.vm
    }

    Component.onCompleted: Qt.callLater(header.focusFirstButton)
}
