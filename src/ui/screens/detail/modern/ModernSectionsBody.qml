import QtQuick
import TarvoTV
import TarvoTV.Design

// Headed rows of cards. Several collections of the item ("collectionRows"):
// each collection's name over a row of its titles, 32 px apart; Up and Down
// move between the rows' first cards, Up from the first row to the tab bar.
// A box set's cast or crew ("peopleSections"): one section per title that
// Select on its heading opens or closes; Down from a heading enters its open
// row or the next heading, Up from a row returns to its heading.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool compact: false
    property bool tv: false
    property var upAction: null
    property var focusedAction: null
    property var revealAction: null
    readonly property bool collapsible: !!page && page.bodyKind === "peopleSections"

    implicitHeight: column.height

    function up() { if (typeof root.upAction === "function") root.upAction() }
    function reveal(item, alignment) { if (typeof root.revealAction === "function") root.revealAction(item, alignment) }
    function enter() {
        if (!root.focusSection(0, false))
            root.forceActiveFocus()
    }
    // Section `i`'s heading (collapsible sections) or its row's first card.
    function focusSection(i, intoRow) {
        const section = sections.itemAt(i)
        if (!section)
            return false
        if (root.collapsible && !intoRow) {
            section.heading.forceActiveFocus()
        } else if (section.open) {
            section.row.reset()
            section.row.forceActiveFocus()
        } else {
            return false
        }
        return true
    }
    // Up from section `i`'s heading: the previous section's open row, else its heading.
    function focusAbove(i) {
        if (i === 0) {
            root.up()
        } else {
            const previous = sections.itemAt(i - 1)
            if (previous && previous.open) {
                previous.row.forceActiveFocus()
            } else {
                root.focusSection(i - 1, false)
            }
        }
    }

    Column {
        id: column
        objectName: root.collapsible ? "modernPeopleSections" : "modernCollectionRows"
        width: root.width
        spacing: root.collapsible ? 0 : 32
        Repeater {
            id: sections
            model: root.page ? root.page.sections.rows : null
            delegate: Column {
                id: section
                required property int index
                required property var model
                readonly property alias heading: heading
                readonly property alias row: row
                readonly property bool open: !root.collapsible || section.model.expanded
                width: column.width
                FocusableWrapper {
                    id: heading
                    objectName: section.index === 0 ? (root.page && root.page.selectedTab >= 0
                                                       && root.page.tabIds[root.page.selectedTab] === "crew"
                                                       ? "crewFirst" : "castFirst")
                                                    : "modernSectionHeading_" + section.index
                    visible: root.collapsible
                    width: headingRow.implicitWidth + 24
                    height: visible ? headingRow.implicitHeight + 16 : 0
                    borderRadius: 8
                    suppressFocusGlow: true
                    semanticLabel: section.model.title + " (" + section.model.count + ")"
                    tapAction: function() { root.page.sections.toggle(section.index) }
                    upAction: function() { root.focusAbove(section.index) }
                    downAction: function() {
                        if (section.open)
                            root.focusSection(section.index, true)
                        else
                            root.focusSection(section.index + 1, false)
                    }
                    leftAction: function() { if (root.page.navbarLeft) NavigationChrome.focusNavbar() }
                    rightAction: function() {}
                    onActiveFocusChanged: if (activeFocus) root.reveal(heading, 0.3)
                    Row {
                        id: headingRow
                        x: 12
                        y: 8
                        spacing: 8
                        SfSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: section.open ? "keyboard_arrow_down" : "chevron_right"
                            size: 20
                            color: Theme.withOpacity("white", 0.7)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: section.model.title
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.titleMedium.size || 16
                            font.bold: true
                            color: "white"
                        }
                        Item { width: 2; height: 1 }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "(" + section.model.count + ")"
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.bodyMedium.size || 14
                            color: Theme.withOpacity("white", 0.38)
                        }
                    }
                }
                Item { width: 1; height: heading.visible ? 6 : 0 }
                // A collection's name over its row.
                Text {
                    objectName: "modernCollectionName_" + section.index
                    visible: !root.collapsible
                    width: parent.width
                    text: section.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.text.titleLarge.size || 22
                    font.bold: true
                    color: "white"
                    bottomPadding: 12
                }
                DetailCardRow {
                    id: row
                    objectName: root.collapsible ? "modernSectionRow_" + section.index : "modernCollectionRow_" + section.index
                    visible: section.open
                    x: root.collapsible ? 12 : 0
                    width: parent.width - x
                    height: visible ? implicitHeight : 0
                    kind: root.collapsible ? DetailCardKind.Cast : DetailCardKind.Collection
                    cards: root.page ? root.page.sections.cards(section.index) : null
                    compact: root.compact
                    uiScale: root.page ? root.page.desktopScale : 1
                    tv: root.tv
                    focusedAction: root.focusedAction
                    onActiveFocusChanged: if (activeFocus) root.reveal(row, root.collapsible ? 0.5 : 0.2)
                    keyHandler: (cardIndex, event) => {
                        if (DpadKeys.isUpKey(event.key)) {
                            if (root.collapsible)
                                heading.forceActiveFocus()
                            else if (section.index === 0)
                                root.up()
                            else
                                root.focusSection(section.index - 1, true)
                            return true
                        }
                        if (DpadKeys.isDownKey(event.key)) {
                            if (root.collapsible)
                                return root.focusSection(section.index + 1, false) || true
                            return root.focusSection(section.index + 1, true)
                        }
                        if (DpadKeys.isRightKey(event.key) && cardIndex === row.count - 1)
                            return true
                        if (DpadKeys.isLeftKey(event.key) && cardIndex === 0) {
                            if (root.page && root.page.navbarLeft)
                                NavigationChrome.focusNavbar()
                            return root.collapsible || (!!root.page && root.page.navbarLeft)
                        }
                        return false
                    }
                }
                Item { width: 1; height: root.collapsible && section.open ? 12 : 0 }
            }
        }
    }
    Keys.onPressed: (event) => {
        if (DpadKeys.isUpKey(event.key)) {
            root.up()
            event.accepted = true
        }
    }
}
