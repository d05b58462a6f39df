import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One cell of a bottom bar: the icon with its badge and, when shown, the label.
Item {
    id: cell
    property var view: ({})
    property bool selected: false
    property color color: "white"
    property bool showLabel: true
    property bool youItem: view.kind === "you"
    property string userName
    property string avatarUrl
    property color foreground: "white"
    signal tapped()

    readonly property string label: view.labelText ? view.labelText : (L10n.tr[view.labelKey] || view.labelKey || "")

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected

    Column {
        anchors.centerIn: parent
        spacing: 4
        UnreadBadge {
            count: cell.view.badge || 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24; height: 24
            ChromeIcon {
                visible: !cell.youItem
                icon: cell.selected && cell.view.selectedIcon ? cell.view.selectedIcon : (cell.view.icon || "")
                size: 24
                color: cell.color
            }
            BottomNavAvatar {
                visible: cell.youItem
                size: 26
                anchors.centerIn: parent
                imageUrl: cell.avatarUrl
                name: cell.userName
                ringColor: cell.selected ? cell.color : Theme.withOpacity(cell.foreground, 0.18)
                foreground: cell.foreground
            }
        }
        Text {
            visible: cell.showLabel
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, cell.width - 4)
            textFormat: Text.PlainText
            text: cell.label
            color: cell.color
            font.pixelSize: 11
            font.weight: cell.selected ? Font.Bold : Font.DemiBold
            font.letterSpacing: L10n.letterSpacingFor(text, 0.1)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: cell.tapped()
    }
}
