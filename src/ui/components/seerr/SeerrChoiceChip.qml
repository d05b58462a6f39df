import QtQuick
import TarvoTV
import TarvoTV.Design

// A season chip of the request dialog: a pill, accent-filled when selected,
// with a check mark when the season is available; a disabled chip takes no
// focus and does nothing.
FocusableWrapper {
    id: root
    property string label
    property bool selected: false
    property bool available: false
    property bool choosable: true // a chip that is not takes no focus and does nothing
    signal toggled(bool value)
    readonly property bool enabledChip: choosable

    implicitHeight: 36
    implicitWidth: chipRow.implicitWidth + 28
    borderRadius: height / 2
    activeFocusOnTab: enabledChip
    enabled: enabledChip
    semanticLabel: label
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.selected
    tapAction: () => { if (root.enabledChip) root.toggled(!root.selected) }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? Theme.colors.accent
                             : Theme.withOpacity("white", root.enabledChip ? 0.08 : 0.04)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            AdaptiveIcon {
                visible: root.available
                anchors.verticalCenter: parent.verticalCenter
                icon: "check_circle"
                size: 14
                color: Theme.semantic.statusAvailable
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: root.selected ? "white"
                                     : Theme.withOpacity("white", root.enabledChip ? 0.7 : 0.38)
            }
        }
    }
}
