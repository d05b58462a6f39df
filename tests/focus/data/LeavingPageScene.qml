import QtQuick
import QtQuick.Controls

// A page replaced by one below it, the change held half-way: both pages show
// where they were until the view is closed.
StackView {
    id: stack
    width: 400
    height: 300
    property Item leaving
    property Item coming
    replaceEnter: Transition { PauseAnimation { duration: 60000 } }
    replaceExit: Transition { PauseAnimation { duration: 60000 } }
    Component {
        id: upper
        Item {
            Rectangle { objectName: "leavingButton"; y: 10; width: 100; height: 40; activeFocusOnTab: true }
        }
    }
    Component {
        id: lower
        Item {
            Rectangle { objectName: "comingButton"; y: 200; width: 100; height: 40; activeFocusOnTab: true }
        }
    }
    function change() { coming = replace(lower) }
    Component.onCompleted: leaving = push(upper, {}, StackView.Immediate)
}
