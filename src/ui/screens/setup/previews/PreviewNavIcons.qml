import QtQuick
import TarvoTV
import TarvoTV.Design

// The navigation bar's icons of a miniature in slot order, each in its
// slot's colour (onSurface at 0.6 without a navigation colour cycle).
Grid {
    id: root
    objectName: "setupPreviewNavIcons"
    property var icons: []
    property real box: 44
    property real iconSize: 24
    property bool vertical: false
    columns: vertical ? 1 : icons.length
    Repeater {
        model: root.icons
        delegate: Item {
            required property string modelData
            required property int index
            width: root.box; height: root.box
            SfSymbol {
                anchors.centerIn: parent
                icon: parent.modelData
                size: root.iconSize
                color: {
                    const c = Theme.navColorForSlot(parent.index)
                    return c === undefined ? Theme.withOpacity(Theme.colors.onSurface, 0.6) : c
                }
            }
        }
    }
}
