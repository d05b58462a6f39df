import QtQuick
import TarvoTV
import TarvoTV.Design

// A built-in theme to pick on the last page: a tile in its colours and its name.
SetupFocusable {
    id: swatch
    property string label
    property var colors: ({})
    property bool selected: false
    implicitWidth: Math.max(72, name.implicitWidth)
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.focusable: true

    Column {
        id: column
        // Right to left the swatch and its name stand at the right.
        readonly property bool mirrored: LayoutMirroring.enabled
        width: Math.max(72, name.implicitWidth)
        spacing: 4
        Rectangle {
            objectName: "setupThemeSwatchTile"
            x: column.mirrored ? column.width - width : 0
            width: 72
            height: 44
            radius: Theme.radius(8)
            border.width: swatch.focused ? 2 : 1
            border.color: swatch.focused ? Theme.colors.onSurface
                                         : Theme.withOpacity(Theme.colors.onSurface, swatch.selected ? 0.40 : 0.16)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: swatch.colors.surface || Theme.colors.surface }
                GradientStop { position: 1; color: swatch.colors.background || Theme.colors.background }
            }
            Row {
                x: column.mirrored ? parent.width - width - 6 : 6
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                spacing: 4
                Rectangle { width: 10; height: 10; radius: 5; color: swatch.colors.accent || Theme.colors.accent }
                Rectangle {
                    width: 22; height: 4; radius: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.withOpacity(swatch.colors.onSurface || Theme.colors.onSurface, 0.7)
                }
            }
        }
        Text {
            id: name
            objectName: "setupThemeSwatchName"
            width: column.width
            horizontalAlignment: Text.AlignLeft // mirrored with the layout
            text: swatch.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: swatch.selected ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.62)
        }
    }
}
