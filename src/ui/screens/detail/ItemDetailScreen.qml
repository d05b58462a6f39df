import QtQuick
import TarvoTV
import TarvoTV.Design

// "/item/:itemId": the page every item opens in. The skeleton of the user's
// detail style while the item loads, the blocked notice, the failure with
// Retry, or the layout of the item: every detail style shows the classic
// layout until its own lands. Everything it shows comes from the page's
// view model; the page model keeps what the layouts share.
FocusScope {
    id: page
    objectName: "itemDetailScreen"
    property var route
    readonly property var vm: screenModel.viewModel
    readonly property alias screenModel: screenModel
    // 0 loading, 1 ready, 2 blocked, 3 error
    readonly property int pageState: vm ? vm.state : 0
    readonly property bool tv: Theme.isTV
    readonly property bool compact: !tv && (Theme.isPhoneLayout || width < 600)

    focus: true

    ItemDetailScreenModel {
        id: screenModel
        route: page.route
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    DetailScreenSkeleton {
        objectName: "itemDetailLoading"
        anchors.fill: parent
        visible: page.pageState === 0
        style: screenModel.detailStyle
        uiScale: screenModel.uiScale
    }

    DetailStatePage {
        objectName: "itemDetailStatePage"
        anchors.fill: parent
        visible: page.pageState === 2 || page.pageState === 3
        focus: visible
        blocked: page.pageState === 2
        message: page.vm ? page.vm.errorText : ""
        retryAction: () => screenModel.retry()
    }

    Loader {
        id: layout
        anchors.fill: parent
        active: page.pageState === 1
        focus: active
        sourceComponent: Component {
            ClassicDetailContent {
                screenModel: screenModel
                viewModel: page.vm
                compact: page.compact
                tv: page.tv
            }
        }
    }

    // A request-only title that the library holds: its page replaces this
    // one, once.
    Connections {
        target: page.vm
        ignoreUnknownSignals: true
        function onRedirectItemIdChanged() {
            if (screenModel.takeRedirect()) {
                const id = page.vm.redirectItemId
                Qt.callLater(() => AppRouter.replace(Destinations.item(id)))
            }
        }
    }
}
