import QtQuick
import TarvoTV
import TarvoTV.Design

// A choice of the browse page's dialogs: a circle (or, with `check`, a
// rounded square) and its label, with an optional trailing arrow.
FocusableWrapper {
    id: row
    property string label
    property bool selected: false
    property bool check: false
    property string trailingIcon: ""
    signal chosen()

    height: 42
    borderRadius: 6
    disableScale: true
    semanticLabel: label
    tapAction: function() { row.chosen() }
    Accessible.role: check ? Accessible.CheckBox : Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected

    Row {
        x: 24
        width: parent.width - 48
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Rectangle {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: row.check ? Theme.radius(4) : 9
            color: row.selected ? Theme.semantic.statusDownloading : "transparent"
            border.width: 2
            border.color: row.selected ? Theme.semantic.statusDownloading : Theme.withOpacity(Theme.colors.onSurface, 0.5)
            Rectangle {
                visible: row.selected && !row.check
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: Theme.colors.onSurface
            }
            SfSymbol {
                visible: row.selected && row.check
                anchors.centerIn: parent
                icon: "check"
                size: 14
                color: Theme.colors.onSurface
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - mark.width - 12 - (arrow.visible ? arrow.width + 12 : 0)
            textFormat: Text.PlainText
            text: row.label
            elide: Text.ElideRight
            font.pixelSize: 15
            color: row.selected ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, row.check ? 0.72 : 0.7)
        }
        SfSymbol {
            id: arrow
            visible: row.trailingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: row.trailingIcon
            size: 16
            color: Theme.semantic.statusDownloading
        }
    }
}
