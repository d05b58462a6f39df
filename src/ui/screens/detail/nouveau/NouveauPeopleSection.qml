import QtQuick
import TarvoTV
import TarvoTV.Design

// The nouveau page's cast and crew: a title over one rail of round
// portraits; select or a tap opens the person's page. The rail keeps the
// focus (remembered per page); Up and Down are the page's hops.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    readonly property NouveauPeopleRail rail: page ? page.people : null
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
    function open(card) {
        if (card && card.route && card.route.length > 0)
            AppRouter.push(card.route)
    }

    // What the theme gives every portrait card of the rail.
    NouveauPeopleCardLook {
        id: cardLook
        onSurface: Theme.colors.onSurface
        nameSize: Theme.text.bodyMedium.size || 14
        roleSize: Theme.text.bodySmall.size || 13
        iconGlyph: Theme.iconText("person")
        iconFamily: Theme.iconFontFamily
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
            objectName: "nouveauPeopleTitle"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            text: root.rail ? root.rail.title : ""
            textFormat: Text.PlainText
            font.pixelSize: root.rail && root.rail.compact ? 22 : (Theme.text.titleLarge.size || 22)
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
        LockedFocusRow {
            id: row
            objectName: "nouveauPeopleRail"
            width: parent.width
            height: root.rail ? root.rail.rowHeight : 0
            focus: true
            items: root.rail ? root.rail.cards : []
            keyRole: "id"
            hubKey: root.rail ? root.rail.memoryKey : ""
            itemExtent: root.rail ? root.rail.cardWidth : 140
            spacing: root.rail ? root.rail.gap : 40
            Accessible.role: Accessible.List
            Accessible.name: root.rail ? root.rail.title : ""
            selectAction: (index, card) => root.open(card)
            verticalNavigation: (up) => typeof root.navigate === "function" && root.navigate(!up) === true
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            itemDelegate: NouveauPeopleCardItem {
                property var modelData: null
                property int index: -1
                objectName: "nouveauPersonCard_" + index
                width: root.rail ? root.rail.cardWidth : 140
                avatarSize: root.rail ? root.rail.imageHeight : 112
                phone: root.rail ? root.rail.compact : false
                look: cardLook
                imageUrl: modelData ? modelData.imageUrl : ""
                title: modelData ? modelData.title : ""
                subtitle: modelData ? modelData.subtitle : ""
                onTapped: root.open(modelData)
            }
        }
    }
}
