import QtQuick
import TarvoTV

// An initial-focus request around a layout whose content holder takes the
// keys first, and whose only control comes later.
Rectangle {
    id: root
    width: 800
    height: 600
    color: "#101014"
    property alias initial: initial
    property bool showLate: false

    Rectangle {
        objectName: "outside"
        x: 20; y: 20; width: 200; height: 40
        activeFocusOnTab: true
    }

    RequestInitialFocus {
        id: initial
        objectName: "initial"
        x: 20; y: 100; width: 600; height: 400
        focus: true
        FocusScope {
            objectName: "holder"
            anchors.fill: parent
            focus: true
            FocusTraversal.skip: true
        }
        Rectangle { objectName: "late"; visible: root.showLate; x: 10; y: 10; width: 100; height: 40; activeFocusOnTab: true }
    }
}
