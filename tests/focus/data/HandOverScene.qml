import QtQuick
import TarvoTV

// A page with a back button above a scope of two rows: "buy1" beside
// "buy2", and "buy3" alone below. A control switched off while it holds the
// keys hands them on; `backShown` hides the back button until the page is
// asked for it. Outside the page, "loose" sits with nothing around it.
Rectangle {
    id: scene
    width: 800
    height: 500
    color: "#101014"
    property bool backShown: true
    property int backRequests: 0

    Item {
        id: page
        objectName: "page"
        width: 600
        height: 400
        FocusTraversal.fallback: back
        FocusTraversal.onFallbackRequested: {
            ++scene.backRequests
            scene.backShown = true
            back.forceActiveFocus()
        }
        Rectangle { id: back; objectName: "back"; x: 20; y: 20; width: 40; height: 40; visible: scene.backShown; activeFocusOnTab: visible }
        FocusScope {
            objectName: "body"
            y: 80
            width: 600
            height: 300
            FocusTraversal.scope: true
            Column {
                x: 20
                spacing: 20
                Row {
                    spacing: 12
                    Rectangle { objectName: "buy1"; width: 120; height: 40; activeFocusOnTab: true }
                    Rectangle { objectName: "buy2"; width: 120; height: 40; activeFocusOnTab: true }
                }
                Rectangle { objectName: "buy3"; width: 250; height: 40; activeFocusOnTab: true }
            }
        }
    }
    Rectangle { objectName: "loose"; x: 20; y: 440; width: 120; height: 40; activeFocusOnTab: true }
    Rectangle { objectName: "other"; x: 200; y: 440; width: 120; height: 40; activeFocusOnTab: true }
}
