import QtQuick
import TarvoTV
import TarvoTV.Design

// A button of the exit sheet: filled in the on-surface colour while focused.
FocusScope {
    id: button
    property string text
    signal activated()
    activeFocusOnTab: true
    implicitWidth: label.implicitWidth + 48
    implicitHeight: label.implicitHeight + 24
    function activate() { activated(); return true }
    Keys.onPressed: event => {
        if (DpadKeys.oneShotSelect(event, false, () => button.activated()))
            event.accepted = true
    }
    Keys.onReleased: event => {
        if (DpadKeys.oneShotSelect(event, true, () => {}))
            event.accepted = true
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(8)
        color: button.activeFocus ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.1)
    }
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: button.text
        font.pixelSize: 18
        font.weight: Font.Medium
        color: button.activeFocus ? "black" : Theme.colors.onSurface
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: button.activated() }
}
