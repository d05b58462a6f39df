import QtQuick
import TarvoTV
import TarvoTV.Design

// One grouped glass panel: its children in a column, a hairline between
// every two neighbours (indented 16 px), rounded corners of 18. A panel
// with `focusStop` (one whose rows take no keys) is a focus stop of its
// own, named by `focusName`, so that the keys reach it and scroll to it.
Item {
    id: group

    default property alias content: column.data
    property bool focusStop: false
    property string focusName

    activeFocusOnTab: focusStop
    Accessible.role: Accessible.Grouping
    Accessible.name: focusName
    Accessible.focusable: focusStop

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8

    AdaptiveGlass {
        anchors.fill: parent
        radius: 18
        blur: 22
        color: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.55)
        tint: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.04)
    }
    Column {
        id: column
        y: 4
        width: parent.width
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => column.width)
        }
    }
    FocusRing {
        anchors.fill: parent
        visible: group.focusStop
        focused: group.activeFocus
        ringColor: FocusTheme.accent
        radius: 18
    }
    Repeater {
        objectName: "adminGlassDividers"
        model: Math.max(0, column.children.length - 1)
        delegate: Rectangle {
            required property int index
            x: group.LayoutMirroring.enabled ? 0 : 16
            width: group.width - 16
            height: 0.5
            y: column.y + column.children[index + 1].y
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.1)
        }
    }
}
