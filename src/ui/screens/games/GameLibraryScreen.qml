import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A games library's first page: a top bar with back and the library's name,
// then a grid of its systems (wide cards with four box-art previews). Select
// opens a system's page; Up from the first row reaches the back button.
FocusScope {
    id: page
    objectName: "gameLibraryScreen"
    property RoutePage route
    focus: true

    GameLibraryScreenModel {
        id: screen
        route: page.route
    }
    readonly property var grid: screen.layout(width, 1)

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    function open(index) {
        const location = screen.systemRoute(index)
        if (location.length > 0)
            AppRouter.push(location)
    }

    Item {
        id: topBar
        width: parent.width
        height: 64
        FocusableToolbarButton {
            id: back
            objectName: "gameLibraryBack"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
            tooltip: L10n.tr.back
            pressAction: () => AppRouter.popOrHome()
            Keys.onDownPressed: systems.forceActiveFocus()
        }
        Text {
            anchors.left: back.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: screen.title
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
    }

    BusyIndicatorRing {
        anchors.centerIn: parent
        visible: screen.loading
        size: 40
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12
        visible: !screen.loading && (screen.failed || screen.systems.length === 0)
        Text {
            width: parent.width
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.failed ? L10n.tr.failedToLoadLibrary : L10n.tr.noItemsFound
            color: Theme.colors.onSurface
            font.pixelSize: 16
        }
        GameActionButton {
            objectName: "gameLibraryRetry"
            visible: screen.failed
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            pressAction: () => screen.retry()
            focus: visible
        }
    }

    GridView {
        id: systems
        objectName: "gameSystemGrid"
        visible: !screen.loading && !screen.failed && screen.systems.length > 0
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        // From the start side: the spacing past the last column lies beyond
        // the end padding.
        anchors.left: parent.left
        anchors.leftMargin: page.grid.sidePadding
        // One pixel more, so that rounding never drops the last column.
        width: page.width - 2 * page.grid.sidePadding + page.grid.spacing + 1
        topMargin: page.grid.topPadding
        bottomMargin: page.grid.bottomPadding
        cellWidth: page.grid.itemWidth + page.grid.spacing
        cellHeight: page.grid.itemHeight + page.grid.spacing
        model: screen.systems
        focus: true
        keyNavigationEnabled: true
        keyNavigationWraps: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    page.open(currentIndex)
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key) && currentIndex < page.grid.columns) {
                back.forceActiveFocus()
                event.accepted = true
            }
        }
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, GridView.Contain)
        delegate: Item {
            required property var modelData
            required property int index
            width: systems.cellWidth
            height: systems.cellHeight
            GameSystemCard {
                objectName: "gameSystemCard_" + index
                // At the cell's start, its spacing after it.
                anchors.left: parent.left
                width: page.grid.itemWidth
                height: page.grid.itemHeight
                system: modelData
                artworkActive: screen.artworkActive
                artwork: screen.artwork
                focused: systems.activeFocus && systems.currentIndex === index
                onTapped: {
                    systems.currentIndex = index
                    page.open(index)
                }
            }
        }
    }
}
