import QtQuick
import QtQuick.Controls
import TarvoTV.Design

// Slider in the style of the interface idiom. Under the Apple idioms the value is shown
// clamped into from..to and no label is drawn; otherwise the label shows while pressed.
Slider {
    id: root
    property real rawValue: 0
    property string label: ""
    property int divisions: 0
    signal changeEnd(real value)

    readonly property bool apple: Theme.isApple
    from: 0
    to: 1
    value: apple ? Math.min(to, Math.max(from, rawValue)) : rawValue
    stepSize: divisions > 0 ? (to - from) / divisions : 0
    snapMode: divisions > 0 ? Slider.SnapAlways : Slider.NoSnap
    onMoved: rawValue = value
    onPressedChanged: if (!pressed) changeEnd(value)

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: 200
        implicitHeight: root.apple ? 4 : 6
        width: root.availableWidth
        height: implicitHeight
        radius: height / 2
        color: root.apple ? Qt.rgba(1, 1, 1, 0.2) : Theme.toolkit.sliderInactive
        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: root.apple ? "#0A84FF" : Theme.toolkit.sliderActive
        }
    }
    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: root.apple ? 26 : 18
        implicitHeight: implicitWidth
        radius: width / 2
        color: root.apple ? "white" : Theme.toolkit.sliderThumb
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.colors.onSurface
        Rectangle {
            visible: !root.apple && root.pressed && root.label !== ""
            anchors.bottom: parent.top
            anchors.bottomMargin: 6
            anchors.horizontalCenter: parent.horizontalCenter
            width: tip.implicitWidth + 12
            height: tip.implicitHeight + 6
            radius: 4
            color: Theme.toolkit.sliderActive
            Text { id: tip; anchors.centerIn: parent; textFormat: Text.PlainText; text: root.label; color: Theme.colors.onAccent; font.pixelSize: 12 }
        }
    }
}
