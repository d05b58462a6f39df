import QtQuick
import TarvoTV
import TarvoTV.Design

// The TV facet selector: the facet's name over its chosen value ("All" when
// none) and an expand mark; Select opens the facet's picker.
FocusableWrapper {
    id: selector
    property string label
    property string value
    property var pressAction: null
    width: 200
    height: 48
    borderRadius: 8
    disableScale: true
    fillOnFocus: true
    semanticLabel: label + ": " + value
    Accessible.role: Accessible.ComboBox
    Accessible.name: semanticLabel
    tapAction: () => { if (typeof selector.pressAction === "function") selector.pressAction() }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: selector.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.35) : "#FF1F2430"
        border.width: 1
        border.color: Theme.withOpacity("white", selector.activeFocus ? 0.6 : 0.25)
        // The name and the value from the reading start, the mark at its end.
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 44
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: selector.label
                textFormat: Text.PlainText
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: selector.value
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 15
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        SfSymbol {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: "expand_more"
            size: 22
        }
    }
}
