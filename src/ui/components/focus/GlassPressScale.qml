import QtQuick
import TarvoTV

// Grows its content by a fixed number of pixels on the longer side while a
// pointer is held down (at most 30 %), springing back on release. Only in the
// glass look, with animations allowed and a growth other than 0.
Item {
    id: root

    property real pressGrowth: 0
    default property alias content: inner.data
    readonly property bool live: FocusTheme.pressEffectLive(pressGrowth)
    property real currentScale: 1.0

    implicitWidth: inner.children.length > 0 ? inner.children[0].implicitWidth : 0
    implicitHeight: inner.children.length > 0 ? inner.children[0].implicitHeight : 0

    Item {
        id: inner
        anchors.fill: parent
        scale: root.live ? root.currentScale : 1.0
        Behavior on scale {
            enabled: root.live
            NumberAnimation {
                duration: root.currentScale !== 1.0 ? 110 : 280
                easing.type: root.currentScale !== 1.0 ? Easing.OutQuad : Easing.OutBack
            }
        }
    }

    // Watches presses without taking them from the content.
    MouseArea {
        anchors.fill: parent
        enabled: root.live
        propagateComposedEvents: true
        onPressed: mouse => {
            mouse.accepted = false
            const pressed = FocusTheme.pressedScale(root.pressGrowth, root.width, root.height)
            if (pressed !== root.currentScale)
                root.currentScale = pressed
        }
        onReleased: mouse => { mouse.accepted = false; root.currentScale = 1.0 }
        onCanceled: root.currentScale = 1.0
    }
}
