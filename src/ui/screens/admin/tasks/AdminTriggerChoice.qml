import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A labelled choice of the add-trigger dialog: Left and Right (or select)
// step through the entries, Up and Down leave it.
FocusScope {
    id: choice

    property string label
    property var entries: []
    property int currentIndex: 0
    signal chosen(int index)

    function step(delta) {
        if (entries.length === 0)
            return
        chosen((currentIndex + delta + entries.length) % entries.length)
    }

    width: parent ? parent.width : 320
    height: 56
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: entries.length > currentIndex ? entries[currentIndex] : ""
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                step(1)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(14)
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
        border.width: choice.activeFocus ? 1.6 : 1
        border.color: choice.activeFocus ? FocusTheme.accent
                                         : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: choice.step(1)
    }
    Text {
        anchors { left: parent.left; leftMargin: 16; top: parent.top; topMargin: 6 }
        textFormat: Text.PlainText
        text: choice.label
        color: FocusTheme.accent
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
    SfSymbol {
        id: back
        anchors { left: parent.left; leftMargin: 10; bottom: parent.bottom; bottomMargin: 6 }
        icon: "chevron_left"
        size: 20
        color: FocusTheme.onSurface
        opacity: choice.activeFocus ? 0.9 : 0.3
    }
    Text {
        anchors { left: back.right; right: next.left; bottom: parent.bottom; bottomMargin: 8; leftMargin: 4; rightMargin: 4 }
        textFormat: Text.PlainText
        text: choice.entries.length > choice.currentIndex && choice.currentIndex >= 0 ? choice.entries[choice.currentIndex] : ""
        color: FocusTheme.onSurface
        font.pixelSize: 15
        elide: Text.ElideRight
    }
    SfSymbol {
        id: next
        anchors { right: parent.right; rightMargin: 10; bottom: parent.bottom; bottomMargin: 6 }
        icon: "chevron_right"
        size: 20
        color: FocusTheme.onSurface
        opacity: choice.activeFocus ? 0.9 : 0.3
    }
}
