import QtQuick
import TarvoTV

// Hosts the overlay sheets above every route; place once over the window's content.
Item {
    id: host
    anchors.fill: parent
    z: 1000

    Component { id: sheetComponent; OverlaySheet { } }
    Connections {
        target: OverlaySheetController
        function onSheetRequested(state, component) {
            sheetComponent.createObject(host, { sheetState: state, contentComponent: component })
        }
    }
}
