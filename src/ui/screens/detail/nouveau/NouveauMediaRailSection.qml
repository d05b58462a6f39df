import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The nouveau page's chapters or extras: a title over one rail of media
// rail cards; select or a tap plays the item from that chapter, or opens
// the extra's page. The rail keeps the focus (remembered per page) and
// marks its current card; Up and Down are the page's hops.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    // The extras' rail instead of the chapters'.
    property bool extras: false
    readonly property QtObject rail: page ? (extras ? page.extras : page.chapters) : null
    readonly property string title: extras ? L10n.tr.extras : L10n.tr.chapters
    readonly property string partName: extras ? "nouveauExtras" : "nouveauChapters"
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
        if (!card)
            return
        if (root.extras) {
            if (card.route && card.route.length > 0)
                AppRouter.push(card.route)
        } else if (root.page && root.page.screenModel) {
            root.page.screenModel.playFromChapter(card.startMs)
        }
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
            objectName: root.partName + "Title"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: root.rail && root.rail.compact ? 22 : (Theme.text.titleLarge.size || 22)
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
        LockedFocusRow {
            id: row
            objectName: root.partName + "Rail"
            width: parent.width
            height: root.rail ? root.rail.rowHeight : 0
            focus: true
            items: root.rail ? root.rail.cards : []
            keyRole: root.extras ? "itemId" : "startMs"
            hubKey: root.rail ? root.rail.memoryKey : ""
            itemExtent: root.rail ? root.rail.cardWidth : 200
            spacing: root.rail ? root.rail.gap : 40
            Accessible.role: Accessible.List
            Accessible.name: root.title
            selectAction: (index, card) => root.play(card)
            verticalNavigation: (up) => typeof root.navigate === "function" && root.navigate(!up) === true
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            itemDelegate: NouveauMediaRailCard {
                property var modelData: null
                property int index: -1
                objectName: (root.extras ? "nouveauExtraCard_" : "nouveauChapterCard_") + index
                width: root.rail ? root.rail.cardWidth : 200
                artworkHeight: root.rail ? root.rail.imageHeight : 112
                imageUrl: modelData ? modelData.imageUrl : ""
                title: modelData ? modelData.title : ""
                subtitle: modelData && root.extras ? modelData.subtitle : ""
                watched: modelData && root.extras ? modelData.played : false
                progress: modelData && root.extras ? modelData.playedPercentage / 100 : 0
                placeholderLabel: modelData ? modelData.title : ""
                onTapped: root.play(modelData)
            }
        }
    }
}
