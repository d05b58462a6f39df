import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The libraries sheet: the libraries of the navigation with their glyphs.
Column {
    id: sheet
    property var libraries: null
    property BottomNavTheme theme
    signal libraryChosen(var library)
    readonly property color fg: theme ? theme.foreground : "white"
    width: parent ? parent.width : 400
    topPadding: 10
    bottomPadding: 12

    Rectangle { width: 36; height: 5; radius: Theme.radius(3); color: Theme.withOpacity(sheet.fg, 0.24); anchors.horizontalCenter: parent.horizontalCenter }
    Item { width: 1; height: 10 }
    Text {
        leftPadding: 20; rightPadding: 20; topPadding: 2; bottomPadding: 10
        text: L10n.tr.adminDrawerLibraries
        color: sheet.fg; font.pixelSize: 17; font.weight: Font.ExtraBold
    }
    Repeater {
        model: sheet.libraries
        delegate: Item {
            id: libraryRow
            required property int index
            required property string name
            required property string icon
            width: sheet.width
            height: 56
            Rectangle {
                x: 8; width: parent.width - 16; height: parent.height
                radius: Theme.radius(16)
                color: area.pressed ? Theme.withOpacity(sheet.fg, 0.08) : "transparent"
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Rectangle {
                        width: 36; height: 36; radius: Theme.radius(12)
                        color: sheet.theme ? Theme.withOpacity(sheet.theme.accent, 0.16) : "transparent"
                        ChromeIcon { anchors.centerIn: parent; icon: libraryRow.icon; size: 20; color: sheet.theme ? sheet.theme.activeColor(0, true) : "white" }
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: name; color: sheet.fg; font.pixelSize: 15; font.weight: Font.DemiBold; elide: Text.ElideRight; width: sheet.width - 100 }
                }
                MouseArea { id: area; anchors.fill: parent; onClicked: sheet.libraryChosen(sheet.libraries.get(index)) }
            }
        }
    }
}
