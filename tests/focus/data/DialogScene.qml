import QtQuick
import QtQuick.Templates as T
import TarvoTV

Rectangle {
    id: root
    width: 800
    height: 600
    color: "#101014"
    property var log: []
    property alias dialog: dialog
    property alias grid: gridNodes
    property alias initial: initial
    property bool showLate: false
    function note(text) { log = log.concat([text]) }

    Rectangle {
        id: opener
        objectName: "opener"
        x: 20; y: 20; width: 200; height: 40
        activeFocusOnTab: true
        focus: true
        Keys.onReturnPressed: dialog.open()
    }

    GridFocusNodes { id: gridNodes; labelPrefix: "grid_item"; host: root }

    Repeater {
        id: cells
        model: 6
        delegate: Rectangle {
            required property int index
            x: 20 + index * 110; y: 100; width: 100; height: 60
            activeFocusOnTab: true
            Component.onCompleted: gridNodes.registerItem(index, this)
            Component.onDestruction: gridNodes.unregisterItem(index, this)
        }
    }

    // The target is there from the start but can take focus only later.
    RequestInitialFocus {
        id: initial
        x: 20; y: 200; width: 500; height: 100
        focusTarget: late
        Rectangle { id: late; objectName: "late"; visible: root.showLate; width: 100; height: 40; activeFocusOnTab: true }
    }

    T.Popup {
        id: dialog
        parent: T.Overlay.overlay
        x: 200; y: 200; width: 400; height: 200
        modal: true
        focus: true
        contentItem: Column {
            FocusableDialogRow { objectName: "rowPlay"; label: "Play"; autofocus: true; action: function() { root.note("play") } }
            FocusableDialogRow { objectName: "rowCancel"; label: "Cancel"; muted: true; action: function() { root.note("cancel") } }
        }
    }
}
