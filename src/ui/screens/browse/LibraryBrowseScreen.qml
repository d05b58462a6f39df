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
    property var route
    readonly property var vm: screen.viewModel
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool compact: !isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property string layoutName: screen.layout
    readonly property color accent: Theme.colors.accent

    focus: true

    LibraryBrowseScreenModel {
        id: screen
        route: page.route
        onScrollToIndex: index => body.showIndex(index)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    Image {
        objectName: "libraryBackdrop"
        anchors.fill: parent
        visible: !page.compact && screen.backdropUrl.length > 0
        source: visible ? screen.backdropUrl : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize.width: 1280
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.withOpacity(Theme.colors.background, screen.backdropUrl.length > 0 && !page.compact ? 115 / 255 : 191 / 255)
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

        LibraryBody {
            id: body
            width: parent.width
            height: parent.height - header.height
            screenModel: screen
            viewModel: page.vm
            compact: page.compact
            isTV: page.isTV
            onUpRequested: header.focusFirstButton()
        }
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
