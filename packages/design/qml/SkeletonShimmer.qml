import QtQuick

// Fades its content between 45 % and 100 % opacity while it is shown; a
// shimmer inside another adds no pulse. Hidden (its screen has its data, or
// gave up waiting) it stands still and draws nothing.
Item {
    id: root
    default property alias content: holder.data
    readonly property bool pulses: !enclosed
    property bool enclosed: false
    readonly property bool __tarvoShimmerScope: true
    property real phase: 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    property bool __completed: false
    Component.onCompleted: {
        for (let p = root.parent; p; p = p.parent) {
            if (p.__tarvoShimmerScope === true) {
                enclosed = true;
                break;
            }
        }
        __completed = true;
    }

    SequentialAnimation {
        id: pulse
        objectName: "skeletonPulse"
        running: root.__completed && root.pulses && root.visible
        loops: Animation.Infinite
        NumberAnimation { target: root; property: "phase"; from: 0; to: 1; duration: 1300; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        NumberAnimation { target: root; property: "phase"; from: 1; to: 0; duration: 1300; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.enclosed ? 1 : 0.45 + 0.55 * root.phase
    }
}
