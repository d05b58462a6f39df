import QtQuick
import TarvoTV

// A form: a wide field, a row of two buttons (the second one destructive),
// a wide field below. Up and Down step by rows of the focus chain, Left and
// Right along a row.
Rectangle {
    width: 800
    height: 400
    color: "#101014"

    Column {
        id: form
        objectName: "form"
        x: 20
        y: 20
        spacing: 20
        Keys.onPressed: event => {
            const from = form.Window.activeFocusItem
            let next = null
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                next = form.FocusTraversal.rowStep(from, event.key === Qt.Key_Down)
            else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right)
                next = form.FocusTraversal.rowNeighbour(from, event.key === Qt.Key_Right)
            else
                return
            if (next)
                next.forceActiveFocus()
            event.accepted = true
        }
        Rectangle { objectName: "name"; width: 600; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }
        Row {
            spacing: 12
            Rectangle { objectName: "save"; width: 120; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }
            Rectangle { objectName: "remove"; width: 120; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }
            Rectangle { objectName: "hiddenAction"; visible: false; width: 120; height: 40; activeFocusOnTab: true }
        }
        Rectangle { objectName: "notes"; width: 600; height: 80; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }
    }
    // Outside the form: never a row step's target.
    Rectangle { objectName: "outside"; x: 20; y: 320; width: 600; height: 40; activeFocusOnTab: true }
}
