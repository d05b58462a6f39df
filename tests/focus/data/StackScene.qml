import QtQuick
import QtQuick.Controls
import TarvoTV

StackView {
    id: stack
    width: 400
    height: 300
    property Item first
    property Item second
    Component {
        id: page
        Item {
            property alias initial: initial
            RequestInitialFocus {
                id: initial
                anchors.fill: parent
                Rectangle { width: 50; height: 50; activeFocusOnTab: true }
            }
        }
    }
    Component.onCompleted: {
        first = push(page, {}, StackView.Immediate)
        second = push(page, {}, StackView.Immediate)
    }
}
