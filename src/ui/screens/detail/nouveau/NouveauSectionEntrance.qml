import QtQuick

// A section's entrance: after its delay it fades in over 240 ms while it
// rises by 2.5 % of its height. While `drawn` is false (the section lies
// outside the page's view) it draws nothing, keeping its place and focus.
Item {
    id: root
    property int delayMs: 0
    property bool drawn: true
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    property real t: 0
    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: root.drawn ? root.t : 0
        transform: Translate { y: (1 - root.t) * 0.025 * root.height }
    }
    NumberAnimation {
        id: entrance
        target: root
        property: "t"
        from: 0
        to: 1
        duration: 240
        easing.type: Easing.OutCubic
    }
    Timer {
        id: delay
        interval: Math.max(1, root.delayMs)
        onTriggered: entrance.start()
    }
    Component.onCompleted: {
        if (root.delayMs <= 0)
            entrance.start()
        else
            delay.start()
    }
}
