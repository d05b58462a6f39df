import QtQuick
import TarvoTV

// A focusable button around any content: a tinted fill while focused, the
// content dimmed to 60 % whenever the button does not hold focus.
FocusableWrapper {
    id: button

    property var pressAction: null
    property real cornerRadius: 8
    property real padding: 0
    property bool scrollIntoView: false
    default property alias buttonContent: inner.data

    tapAction: typeof pressAction === "function" ? pressAction : null
    borderRadius: cornerRadius
    scrollOnFocus: scrollIntoView
    scrollAlignment: 0.5
    descendantsAreFocusable: false
    disableScale: true
    fillOnFocus: true
    enabled: typeof pressAction === "function"
    implicitWidth: (inner.children.length > 0 ? inner.children[0].implicitWidth : 0) + 2 * padding
    implicitHeight: (inner.children.length > 0 ? inner.children[0].implicitHeight : 0) + 2 * padding

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: button.padding
        opacity: button.activeFocus ? 1.0 : 0.6
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
