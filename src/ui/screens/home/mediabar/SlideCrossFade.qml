import QtQuick

// Shows `delegate` for `slide` and cross-fades to a fresh copy whenever the
// slide's id changes; a change of the same slide's data updates the copy in
// front. Each copy reads its slide as `parent.slide`. Without `animate` the
// change is immediate. The copy is taken from `slide` itself in its own
// change handler, so it is always the slide the bar shows now.
Item {
    id: root
    property var slide: ({})
    property Component delegate
    property int duration: 300
    property bool animate: true
    property int front: 0
    property string shownId
    property bool started: false

    function idOf(slide) { return slide && slide.id ? String(slide.id) : "" }

    onSlideChanged: {
        if (!root.started)
            return
        const id = root.idOf(root.slide)
        if (id === root.shownId) {
            (root.front === 0 ? first : second).slide = root.slide
            return
        }
        root.shownId = id
        const next = 1 - root.front
        const target = next === 0 ? first : second
        target.slide = root.slide
        root.front = next
    }
    Component.onCompleted: {
        root.shownId = root.idOf(root.slide)
        first.slide = root.slide
        root.started = true
    }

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
