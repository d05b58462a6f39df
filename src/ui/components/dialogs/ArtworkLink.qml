import QtQuick
import TarvoTV
import TarvoTV.Design

// A series or season link of the change artwork dialog's path: bold,
// underlined and focusable when it has an item to go to, plain dim text
// otherwise.
FocusScope {
    id: link
    property string text
    property bool linked: false
    property var action: null
    activeFocusOnTab: linked
    implicitWidth: label.implicitWidth + 4
    implicitHeight: label.implicitHeight + 4
    Accessible.role: linked ? Accessible.Link : Accessible.StaticText
    Accessible.name: text
    Keys.onPressed: event => {
        if (link.linked && DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat && typeof link.action === "function")
                link.action()
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (activeFocus && !linked) focus = false
    Text {
        id: label
        x: 2; y: 2
        text: link.text
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.bold: link.linked
        font.underline: link.linked
        color: link.linked ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
    }
    FocusRing { anchors.fill: parent; focused: link.activeFocus; radius: Theme.radius(4); ringColor: Theme.colors.accent }
    MouseArea {
        anchors.fill: parent
        enabled: link.linked
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof link.action === "function") link.action()
    }
}
