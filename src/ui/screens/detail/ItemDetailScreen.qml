import QtQuick
import TarvoTV
import TarvoTV.Design

// "/item/:itemId": the item's page while its layouts are still to come: the
// loading state, the item's name, or the failure with Retry (the Return key).
// Everything it shows comes from the page's view model.
FocusScope {
    id: page
    objectName: "itemDetailScreen"
    property var route
    readonly property var vm: screenModel.viewModel
    // 0 loading, 1 ready, 2 blocked, 3 error
    readonly property int pageState: vm ? vm.state : 0

    focus: true

    ItemDetailScreenModel {
        id: screenModel
        route: page.route
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 900)
        spacing: 16

        Text {
            objectName: "itemDetailTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 40
            font.bold: true
            visible: page.pageState === 1
            text: page.vm ? page.vm.itemName : ""
        }

        Text {
            objectName: "itemDetailMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#cccccc"
            font.pixelSize: 20
            visible: page.pageState !== 1
            text: page.pageState === 3 ? (page.vm ? page.vm.errorText : "")
                : page.pageState === 2 ? L10n.tr.itemBlockedByParentalControls
                : ""
        }

        SkeletonBox {
            objectName: "itemDetailLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            boxWidth: 320
            boxHeight: 40
            borderRadius: 8
            visible: page.pageState === 0
        }
    }

    Keys.onReturnPressed: if (page.pageState === 3) screenModel.retry()
}
