import QtQuick
import TarvoTV
import TarvoTV.Design

// The switch and check rows of a user editor tab, under their section
// labels, in the model's order.
Column {
    id: rows

    property var model
    signal switched(string key, bool value)
    signal checked(int list, string item, bool value)

    Repeater {
        model: rows.model
        delegate: Item {
            required property int kind
            required property string key
            required property int list
            required property string item
            required property string title
            required property string subtitle
            required property bool checked
            width: rows.width
            height: kind === AdminPolicyRowKind.Section ? sectionLabel.implicitHeight : switchRow.implicitHeight
            AdminSectionLabel {
                id: sectionLabel
                visible: kind === AdminPolicyRowKind.Section
                width: parent.width
                title: parent.title
            }
            AdminSwitchRow {
                id: switchRow
                objectName: kind === AdminPolicyRowKind.Switch ? "adminPolicy_" + key : "adminPolicyItem_" + item
                visible: kind !== AdminPolicyRowKind.Section
                activeFocusOnTab: visible
                width: parent.width
                title: parent.title
                subtitle: parent.subtitle
                checked: parent.checked
                onToggled: value => parent.kind === AdminPolicyRowKind.Switch ? rows.switched(parent.key, value)
                                                      : rows.checked(parent.list, parent.item, value)
                onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(switchRow, 0.5, 150)
            }
        }
    }
}
