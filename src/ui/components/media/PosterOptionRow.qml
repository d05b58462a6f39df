import QtQuick
import TarvoTV
import TarvoTV.Design

// One choice of the poster size dialog: a selection circle and its label.
FocusableWrapper {
    id: row
    property string label
    property bool selected: false
    signal chosen()

    height: 42
    borderRadius: 6
    disableScale: true
    tapAction: function() { row.chosen() }

    Row {
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: row.selected ? Theme.colors.accent : "transparent"
            border.width: 2
            border.color: row.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.5)
            Rectangle {
                visible: row.selected
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: Theme.colors.onSurface
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.label
            font.pixelSize: 15
            color: row.selected ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.72)
        }
    }
}
