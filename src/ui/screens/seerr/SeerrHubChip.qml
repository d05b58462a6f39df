import QtQuick
import TarvoTV
import TarvoTV.Design

// A filter, sort or tab chip of the requests hub: its label with a count in
// brackets from 1 on; selected chips are tinted. A tab shows the one
// selected by an accent underline and the one with the focus by a frame, so
// the two look apart also on one tab. Select, Enter or a click runs `tapped`.
FocusScope {
    id: root
    property string label
    property int count: 0
    property bool selected: false
    property bool tab: false // a tab header: an underline instead of a pill
    property real uiScale: 1
    property color focusColor: "white"
    signal tapped()
    readonly property bool active: activeFocus || hover.hovered
    readonly property string text: tab || count < 1 ? label : label + " (" + count + ")"

    activeFocusOnTab: true
    width: content.width
    height: content.height
    scale: !tab && active ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }
    Accessible.role: tab ? Accessible.PageTab : Accessible.Button
    Accessible.name: text
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select || event.key === Qt.Key_Space) {
            root.tapped()
            event.accepted = true
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.tapped() }

    Rectangle {
        id: content
        width: row.width + (root.tab ? 16 : 24) * root.uiScale
        height: (root.tab ? 36 : 32) * root.uiScale
        radius: root.tab ? 6 * root.uiScale : height / 2
        color: root.tab ? (root.active ? Theme.withOpacity(Theme.colors.onSurface, 0.08) : "transparent")
                        : root.selected ? Theme.withOpacity(Theme.colors.accent, 0.18) : Theme.withOpacity(Theme.colors.onSurface, 0.06)
        border.width: root.tab ? (root.active ? 2 : 0) : root.active ? 2 : 1
        border.color: root.active ? root.focusColor : root.selected ? Theme.withOpacity(Theme.colors.accent, 0.6) : Theme.withOpacity(Theme.colors.onSurface, 0.2)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.tab ? root.label : root.text
                color: root.selected || (root.tab && root.active) ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, root.tab ? 0.54 : 0.7)
                font.pixelSize: (root.tab ? 17 : 13) * root.uiScale
                font.weight: root.tab && root.selected ? Font.DemiBold : Font.Normal
            }
            Rectangle {
                visible: root.tab && root.count > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + 12
                height: 20
                radius: 10
                color: Theme.withOpacity(Theme.colors.accent, 0.2)
                Text {
                    id: badge
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: String(root.count)
                    color: Theme.colors.accent
                    font.pixelSize: 12 * root.uiScale
                    font.weight: Font.Bold
                }
            }
        }
        Rectangle {
            visible: root.tab && root.selected
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4 * root.uiScale
            anchors.horizontalCenter: parent.horizontalCenter
            width: row.width
            height: 3 * root.uiScale
            radius: height / 2
            color: Theme.colors.accent
        }
    }
}
