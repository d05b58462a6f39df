import QtQuick
import TarvoTV.Design

// Grouped settings rows: an inset glass group with dividers under the Apple idioms, a plain
// stretched column otherwise.
Item {
    id: root
    default property alias rows: column.data
    readonly property bool apple: Theme.isApple

    implicitWidth: parent ? parent.width : 400
    implicitHeight: column.implicitHeight + (apple ? 18 : 0)

    AdaptiveGlass {
        id: group
        visible: root.apple
        x: 16; y: 18
        width: root.width - 32
        height: column.implicitHeight
        color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        tint: Theme.withOpacity(Theme.colors.onSurface, 0.05)
        radius: 12
        blur: 18
    }

    Column {
        id: column
        x: root.apple ? 16 : 0
        y: root.apple ? 18 : 0
        width: root.apple ? root.width - 32 : root.width
        onChildrenChanged: Qt.callLater(layoutRows)
        Component.onCompleted: layoutRows()
        function layoutRows() {
            for (let i = 0; i < children.length; ++i) {
                const c = children[i];
                if (c.__divider === true)
                    continue;
                c.width = Qt.binding(() => column.width);
            }
        }
    }

    // Dividers between rows, 0.5 px, indented 16 at the start.
    Repeater {
        model: root.apple ? Math.max(0, column.children.length - 1) : 0
        Rectangle {
            required property int index
            readonly property Item below: column.children[index + 1] || null
            x: column.x + 16
            y: below ? column.y + below.y : 0
            width: column.width - 16
            height: 0.5
            color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        }
    }
}
