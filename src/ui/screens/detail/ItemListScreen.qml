import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/item/:itemId/list": the item's list page, a titled page with a fixed
// text until its list comes.
FocusScope {
    id: page
    objectName: "itemListScreen"
    property var route

    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        Item {
            anchors.fill: parent
            focus: true
            Text {
                objectName: "itemListTitle"
                x: 24
                y: 20
                width: parent.width - 48
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: L10n.tr.trackList
                color: Theme.colors.onSurface
                font.pixelSize: 22
                font.bold: true
            }
            Text {
                objectName: "itemListPlaceholderText"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.itemListPlaceholder
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 18
            }
        }
    }
}
