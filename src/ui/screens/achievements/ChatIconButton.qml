import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A round icon button of the chat page: its tooltip is its accessible name;
// select or enter runs it on key-down, a tap too. While `busy` it shows a
// small spinner and does nothing.
FocusScope {
    id: button
    property string iconKey
    property string tooltip
    property bool busy: false
    property real iconSize: 22
    readonly property bool lit: activeFocus && InputModeTracker.keyboardMode
    signal activated()

    implicitWidth: 44
    implicitHeight: 44
    activeFocusOnTab: enabled && visible
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: activate()

    function activate() {
        if (enabled && !busy)
            activated()
    }

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            activate()
        event.accepted = true
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.lit ? FocusTheme.onSurface
                          : mouse.containsMouse ? Theme.withOpacity(FocusTheme.onSurface, 0.1) : "transparent"
        border.width: button.activeFocus && !button.lit ? 2 : 0
        border.color: FocusEnvironment.focusColor
    }
    AchievementIcon {
        anchors.centerIn: parent
        visible: !button.busy
        iconKey: button.iconKey
        size: button.iconSize
        color: button.lit ? FocusTheme.surface : FocusTheme.onSurface
        opacity: button.enabled ? 1 : 0.4
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: button.busy
        running: visible
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.activate()
    }
    PlainToolTip { visible: mouse.containsMouse && button.tooltip.length > 0; text: button.tooltip; delay: 600 }
}
