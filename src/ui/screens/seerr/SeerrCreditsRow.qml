import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A titled row of a request-service person's credits: one card a title,
// Left and Right along it; `activated` with the card's index.
FocusScope {
    id: row
    property string title
    property var model
    property color focusColor: "white"
    property real leftInset: 32
    readonly property alias count: list.count
    signal activated(int index)

    width: parent ? parent.width : 0
    height: heading.height + list.height + 8

    Text {
        id: heading
        x: row.leftInset
        topPadding: 24
        bottomPadding: 8
        textFormat: Text.PlainText
        text: row.title
        color: Theme.colors.onSurface
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    ListView {
        id: list
        objectName: row.objectName + "List"
        y: heading.height
        width: row.width
        height: 130 * 1.5 + 60
        orientation: ListView.Horizontal
        leftMargin: row.leftInset
        rightMargin: 32
        spacing: 16
        clip: true
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: row.model
        delegate: Item {
            id: cell
            required property int index
            required property var model
            width: 130
            height: list.height
            MediaCard {
                y: 8
                objectName: row.objectName + "_" + cell.model.key
                focus: cell.ListView.isCurrentItem
                cardWidth: 130
                aspectRatio: 2 / 3
                title: cell.model.title
                subtitle: cell.model.subtitle
                imageUrl: cell.model.imageUrl
                seerrMediaType: cell.model.mediaType
                seerrStatus: cell.model.status >= 0 ? cell.model.status : undefined
                focusColor: row.focusColor
                tapAction: () => row.activated(cell.index)
                onActiveFocusChanged: if (activeFocus) {
                    list.currentIndex = cell.index
                    FocusScroll.ensureVisible(row, 0.5, 150)
                }
            }
        }
    }
}
