import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The nouveau page's chapters: a title over one rail of media rail cards,
// one per chapter; select or a tap plays the item from that chapter. The
// rail keeps the focus (remembered per page) and marks its current card;
// Up and Down are the page's hops.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    readonly property NouveauChaptersRail rail: page ? page.chapters : null
    readonly property bool shown: !!rail && rail.count > 0

    width: parent ? parent.width : 0
    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    function canFocusTop() { return root.shown && row.count > 0 }
    function focusTop() {
        if (!root.canFocusTop())
            return false
        row.requestFocusFromMemory()
        return true
    }
    function focusBottom() { return root.focusTop() }
    function play(card) {
        if (card && root.page && root.page.screenModel)
            root.page.screenModel.playFromChapter(card.startMs)
    }

    // The rail's measures follow the width it has.
    Binding {
        target: root.rail
        property: "availableWidth"
        value: root.width - 2 * root.inset
        when: !!root.rail && root.width > 0
    }

    Column {
        id: column
        x: root.inset
        width: root.width - 2 * root.inset
        spacing: root.rail && root.rail.compact ? 16 : 20
        Text {
            objectName: "nouveauChaptersTitle"
            text: L10n.tr.chapters
            textFormat: Text.PlainText
            font.pixelSize: root.rail && root.rail.compact ? 22 : (Theme.text.titleLarge.size || 22)
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
        LockedFocusRow {
            id: row
            objectName: "nouveauChaptersRail"
            width: parent.width
            height: root.rail ? root.rail.rowHeight : 0
            focus: true
            items: root.rail ? root.rail.cards : []
            keyRole: "startMs"
            hubKey: root.rail ? root.rail.memoryKey : ""
            itemExtent: root.rail ? root.rail.cardWidth : 200
            spacing: root.rail ? root.rail.gap : 40
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.chapters
            selectAction: (index, card) => root.play(card)
            verticalNavigation: (up) => typeof root.navigate === "function" && root.navigate(!up) === true
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            itemDelegate: NouveauMediaRailCard {
                property var modelData: null
                property int index: -1
                objectName: "nouveauChapterCard_" + index
                width: root.rail ? root.rail.cardWidth : 200
                artworkHeight: root.rail ? root.rail.imageHeight : 112
                imageUrl: modelData ? modelData.imageUrl : ""
                title: modelData ? modelData.title : ""
                placeholderLabel: modelData ? modelData.title : ""
                onTapped: root.play(modelData)
            }
        }
    }
}
