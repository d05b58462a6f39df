import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// An icon button of the photo viewer and the trailer player: a ring while it
// holds the focus, its label as accessible name and, on the desktop, tooltip.
FocusScope {
    id: root
    property string icon
    property string label
    property real iconSize: 32
    property color iconColor: Theme.colors.onSurface
    property bool showTooltip: false
    signal activated()

    implicitWidth: iconSize + 24
    implicitHeight: iconSize + 24
    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: if (root.enabled) root.activated()

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Return
                                    || event.key === Qt.Key_Enter)) {
            if (root.enabled)
                root.activated()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "viewerButtonFocusFrame"
        anchors.fill: parent
        radius: width / 2
        color: root.activeFocus ? Qt.rgba(1, 1, 1, 0.22) : (mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent")
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.colors.accent
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: root.icon
        size: root.iconSize
        color: root.iconColor
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.enabled
        onClicked: root.activated()
    }
    PlainToolTip {
        visible: root.showTooltip && mouse.containsMouse && root.label.length > 0
        text: root.label
        delay: 500
    }
}
