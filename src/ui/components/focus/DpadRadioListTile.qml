import QtQuick

// One choice of a DpadRadioGroup: a check mark when its value is the group's;
// selecting it calls the group's change action with its value. Outside a
// group it shows no check mark and does nothing.
DpadListTile {
    id: tile

    property var value
    readonly property var group: {
        for (let p = tile.parent; p; p = p.parent) {
            if (p.hasOwnProperty("groupValue") && p.hasOwnProperty("changeAction"))
                return p
        }
        return null
    }
    readonly property bool selected: group !== null && group.groupValue === value

    trailingIcon: selected ? "check" : ""
    tapAction: function() {
        if (tile.group && typeof tile.group.changeAction === "function")
            tile.group.changeAction(tile.value)
    }
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
}
