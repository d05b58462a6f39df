import QtQuick

// Shows `delegate` for `slide` and cross-fades to a fresh copy whenever `key`
// changes (a new slide, or the text going compact). Each copy reads its
// slide as `parent.slide`. Without `animate` the change is immediate.
Item {
    id: root
    property string key
    property var slide: ({})
    property Component delegate
    property int duration: 300
    property bool animate: true
    property int front: 0

    onKeyChanged: {
        const next = 1 - root.front
        const target = next === 0 ? first : second
        target.slide = root.slide
        root.front = next
    }
    Component.onCompleted: first.slide = root.slide

    component Copy: Loader {
        required property int slot
        property var slide: ({})
        anchors.fill: parent
        opacity: root.front === slot ? 1 : 0
        visible: opacity > 0
        active: visible
        sourceComponent: root.delegate
        Behavior on opacity {
            enabled: root.animate
            NumberAnimation { duration: root.duration }
        }
    }
    Copy { id: first; slot: 0 }
    Copy { id: second; slot: 1 }
}
