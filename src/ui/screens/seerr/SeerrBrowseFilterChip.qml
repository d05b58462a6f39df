import QtQuick
import TarvoTV
import TarvoTV.Design

// An availability chip of the browse page (All, Available, Requested).
SeerrBrowseControl {
    id: chip
    property bool selected: false
    width: chipText.implicitWidth + 24
    height: 28
    Accessible.checkable: true
    Accessible.checked: selected
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(14)
        color: chip.selected ? Theme.semantic.statusDownloading
               : chip.activeFocus ? Theme.colors.buttonFocused : Theme.withOpacity(Theme.colors.onSurface, 20 / 255)
        border.width: chip.highlighted ? 1.5 : 0
        border.color: chip.focusColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Text {
        id: chipText
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: chip.label
        font.pixelSize: 12
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? Theme.colors.onSurface
               : chip.activeFocus ? Theme.colors.onButtonFocused : Theme.withOpacity(Theme.colors.onSurface, 179 / 255)
    }
}
