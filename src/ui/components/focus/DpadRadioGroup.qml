import QtQuick

// Holds the selected value of its DpadRadioListTile children and the action
// called with the value a tile selects.
Item {
    id: group

    property var groupValue
    property var changeAction: null
    default property alias tiles: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.RadioButton

    Column {
        id: column
        width: parent.width
    }
}
