import QtQuick
import TarvoTV
import TarvoTV.Design

// A square icon button of the browse page's toolbar: filled when focused,
// outlined in the focus colour when focused or hovered.
SeerrBrowseControl {
    id: button
    property string icon
    width: 42
    height: 42
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(6)
        color: button.activeFocus ? Theme.colors.buttonFocused : "transparent"
        border.width: button.highlighted ? 1.5 : 0
        border.color: button.focusColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: button.icon
        size: 28
        color: button.activeFocus ? Theme.colors.onButtonFocused : Theme.withOpacity(Theme.colors.onSurface, 128 / 255)
    }
}
