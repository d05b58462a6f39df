import QtQuick
import TarvoTV
import TarvoTV.Design

// A row with a switch (or, with `checkbox`, a leading check box): activating
// it emits toggled with the opposite value. A row that is not interactive is
// dimmed and takes no focus.
FocusableWrapper {
    id: root
    property string label
    property bool value: false
    property bool interactive: true // a row that is not is dimmed and takes no focus
    signal toggled(bool value)
    property bool checkbox: false
    property string trailing
    readonly property bool enabledRow: interactive

    implicitHeight: 48
    implicitWidth: rowContent.implicitWidth + 16
    borderRadius: 8
    fillOnFocus: true
    enabled: enabledRow
    activeFocusOnTab: enabledRow
    semanticLabel: label
    Accessible.role: root.checkbox ? Accessible.CheckBox : Accessible.Button
    Accessible.checkable: true
    Accessible.checked: root.value
    tapAction: () => { if (root.enabledRow) root.toggled(!root.value) }

    Row {
        id: rowContent
        x: 8
        width: root.width - 16
        height: root.height
        spacing: 12
        AdaptiveIcon {
            visible: root.checkbox
            anchors.verticalCenter: parent.verticalCenter
            icon: root.value ? "check_box" : "check_box_outline_blank"
            size: 22
            color: root.value ? Theme.colors.accent : Theme.withOpacity("white", 0.38)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (root.checkbox ? 34 : 0) - (root.checkbox ? 0 : 46)
                   - (trailingText.visible ? trailingText.width + 12 : 0)
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 15
            color: root.enabledRow ? "white" : Theme.withOpacity("white", 0.38)
        }
        Text {
            id: trailingText
            visible: root.trailing.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.trailing
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.withOpacity("white", 0.54)
        }
        AdaptiveIcon {
            visible: !root.checkbox
            anchors.verticalCenter: parent.verticalCenter
            icon: root.value ? "toggle_on" : "toggle_off"
            size: 34
            color: root.value ? Theme.colors.accent : Theme.withOpacity("white", 0.38)
        }
    }
}
