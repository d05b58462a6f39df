import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/item/:itemId/list": the item's list page, a titled page with a fixed
// text until its list comes, and the way back before its title.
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
            // The way back takes the keys: the page has no other control.
            FocusableToolbarButton {
                id: back
                objectName: "itemListBack"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.top: parent.top
                anchors.topMargin: 12
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                tooltip: L10n.tr.back
                size: 44
                iconSize: 24
                pressAction: () => AppRouter.popOrHome()
            }
            Text {
                objectName: "itemListTitle"
                anchors.left: back.right
                anchors.leftMargin: 12
                anchors.verticalCenter: back.verticalCenter
                width: parent.width - 24 - back.width - 12 - 24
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
