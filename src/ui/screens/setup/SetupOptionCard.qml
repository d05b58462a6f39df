import QtQuick
import TarvoTV
import TarvoTV.Design

// One answer of a question: its preview in a frame that outlines, glows and
// grows a little while focused, a dot and a bold label while selected, and
// an optional hint below.
SetupFocusable {
    id: card

    property string label
    property string hint
    property bool selected: false
    property real aspect: 16 / 10
    // The miniature of this answer: made with `value` set to it.
    property Component preview
    property var value

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.focusable: true

    Column {
        id: column
        width: parent.width
        spacing: 8

        Rectangle {
            id: frame
            width: parent.width
            height: width / card.aspect
            radius: Theme.radius(10)
            color: "transparent"
            border.width: card.focused ? 2 : 1
            border.color: card.focused ? Theme.colors.onSurface
                                       : Theme.withOpacity(Theme.colors.onSurface, card.selected ? 0.34 : 0.14)
            scale: card.focused ? 1.035 : 1
            Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            Behavior on border.color { ColorAnimation { duration: 180 } }

            // The glow of the focused card.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: parent.radius + 6
                color: "transparent"
                border.width: 6
                border.color: Theme.withOpacity(Theme.colors.onSurface, 0.17)
                visible: card.focused
            }
            SetupPreview {
                anchors.fill: parent
                anchors.margins: parent.border.width
                radius: Theme.radius(10)
                Loader {
                    objectName: "setupOptionPreview"
                    anchors.fill: parent
                    sourceComponent: card.preview
                    onLoaded: item.value = Qt.binding(() => card.value)
                }
            }
        }
        Row {
            width: parent.width
            spacing: 4
            Rectangle {
                width: 6; height: 6; radius: 3
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colors.onSurface
                visible: card.selected
            }
            Text {
                objectName: "setupOptionLabel"
                width: parent.width - (card.selected ? 10 : 0)
                horizontalAlignment: Text.AlignLeft // mirrored with the layout
                text: card.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: card.selected ? Font.DemiBold : Font.Normal
                color: card.selected ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
        }
        Text {
            width: parent.width
            visible: card.hint.length > 0
            horizontalAlignment: Text.AlignLeft // mirrored with the layout
            text: card.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.3
            font.pixelSize: 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
        }
    }
}
