import QtQuick
import TarvoTV
import TarvoTV.Design

// The modern page's tab strip in its pill look: one drawn entry per label
// on a rounded pane, the pill under the selected one (placed from the entries'
// implicit widths), scrolled sideways when wider than the space. Enter and
// Select activate an entry; the arrows move between entries, and Up, Down
// and Left past the first entry go to the owner. What each key does comes
// from the page model.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property var labels: []
    property int selectedIndex: -1
    // Up from any entry, Left past the first one, Down (index) into the body.
    property var upAction: null
    property var leftEdgeAction: null
    property var downAction: null
    // The page's named focus handles: each entry attaches as "tab_" and its place.
    property GridFocusNodes handles: null
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // Bumped as entries come, go or change their width: once for a whole
    // set of entries as it is built (each entry's bump re-measured all of
    // them and moved the pill again), then per entry.
    property int revision: 0
    readonly property var widths: {
        void root.revision
        const out = []
        for (let i = 0; i < entries.count; ++i) {
            const entry = entries.itemAt(i)
            out.push(entry ? entry.implicitWidth : 0)
        }
        return out
    }
    readonly property real trackWidth: widths.reduce((sum, w) => sum + w, 0)
    readonly property bool pixel: Theme.isPixel

    implicitHeight: 38 + 6
    implicitWidth: trackWidth + 6

    // New labels rebuild the entries: one that held the focus hands it to
    // the bar, and the new entry of the same label takes it back as it is
    // built (a key pressed meanwhile reaches it); when that tab went, the
    // selected entry takes it.
    property string refocusLabel: ""
    function barHoldsFocus() {
        const window = root.Window.window
        return !!window && window.activeFocusItem === root
    }
    onLabelsChanged: if (root.activeFocus) Qt.callLater(() => {
        root.refocusLabel = ""
        if (root.barHoldsFocus())
            root.focusEntry(root.selectedIndex)
    })

    function entryAt(i) { return i >= 0 && i < entries.count ? entries.itemAt(i) : null }
    // Gives the focus to entry `i` (the selected one when out of range).
    function focusEntry(i) {
        const entry = entryAt(i) || entryAt(Math.max(0, root.selectedIndex)) || entryAt(0)
        if (entry)
            entry.forceActiveFocus()
        return !!entry
    }

    // The bar's ground: a solid tier of the glass recipe is its rounded fill,
    // at the start of the line (the right in a right-to-left layout).
    Rectangle {
        id: pane
        objectName: "modernTabPane"
        anchors.left: parent.left
        width: Math.min(root.width, root.trackWidth + 6)
        height: 44
        color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
        radius: root.pixel ? 0 : 22
    }

    // The entry that holds the focus, or the last one that held it.
    property Item focusedEntry: null
    function entryKey(event, index) {
        switch (root.page.tabKey(event, index, root.rightToLeft)) {
        case ModernDetailPage.Consumed:
            return true
        case ModernDetailPage.Previous:
            root.focusEntry(index - 1)
            return true
        case ModernDetailPage.Next:
            root.focusEntry(index + 1)
            return true
        case ModernDetailPage.LeftEdge:
            if (typeof root.leftEdgeAction !== "function")
                return false
            root.leftEdgeAction()
            return true
        case ModernDetailPage.Up:
            if (typeof root.upAction === "function")
                root.upAction()
            return true
        case ModernDetailPage.Down:
            if (typeof root.downAction === "function")
                root.downAction(index)
            return true
        case ModernDetailPage.Activate:
            root.page.selectTab(index)
            return true
        default:
            return false
        }
    }
    // Each entry attaches as "tab_" and its place once built.
    onHandlesChanged: if (handles) {
        for (let i = 0; i < entries.count; ++i) {
            const entry = entries.itemAt(i)
            if (entry)
                handles.attach("tab_" + i, entry)
        }
    }

    Flickable {
        id: strip
        anchors.left: pane.left
        anchors.leftMargin: 3
        y: 3
        width: pane.width - 6
        height: 38
        contentWidth: row.width
        contentHeight: height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        // Mirrored, the first entries stand at the row's right end: a strip
        // too narrow for them starts scrolled to that end.
        onContentWidthChanged: if (root.rightToLeft && !moving) contentX = Math.max(0, contentWidth - width)

        Rectangle {
            id: pill
            objectName: "modernTabPill"
            visible: root.selectedIndex >= 0 && root.selectedIndex < root.widths.length
            // Under the selected entry: mirrored, the row reads from the right.
            x: !visible ? 0
               : root.rightToLeft ? row.x + row.width - PillTabsController.leftOf(root.widths, root.selectedIndex) - root.widths[root.selectedIndex]
               : PillTabsController.leftOf(root.widths, root.selectedIndex)
            width: visible ? root.widths[root.selectedIndex] : 0
            height: 38
            radius: root.pixel ? 0 : 19
            color: Theme.colors.accent
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        // One halo for the bar, over the focused entry: it draws nothing
        // before an entry first takes the focus, is built then, and kept.
        Loader {
            active: root.focusedEntry !== null
            x: root.focusedEntry ? row.x + root.focusedEntry.x : 0
            width: root.focusedEntry ? root.focusedEntry.width : 0
            height: 38
            sourceComponent: GlassFocusHalo {
                focused: !!root.focusedEntry && root.focusedEntry.activeFocus
                cornerRadius: root.pixel ? 0 : 999
                // Over the selected entry's pill the ring takes a colour that stands out from it.
                haloColor: FocusTheme.ringAgainst(Theme.isNeonPulse ? Theme.colors.onButtonFocused : FocusTheme.focusBorderColor,
                                                  root.focusedEntry && root.focusedEntry.selected ? Theme.colors.accent : undefined)
                ringOnTop: true
                fillColor: "transparent"
            }
        }

        Row {
            id: row
            LayoutMirroring.enabled: root.rightToLeft
            Repeater {
                id: entries
                model: root.labels
                onItemAdded: (index, item) => {
                    item.built = true
                    if (root.refocusLabel.length > 0 && item.modelData === root.refocusLabel && root.barHoldsFocus()) {
                        root.refocusLabel = ""
                        item.forceActiveFocus()
                    }
                    if (root.handles)
                        root.handles.attach("tab_" + index, item)
                    if (index === count - 1 || itemAt(count - 1))
                        root.revision++
                }
                onItemRemoved: (index, item) => {
                    if (item.activeFocus)
                        root.refocusLabel = item.modelData
                    if (root.handles)
                        root.handles.detach("tab_" + index, item)
                    if (root.focusedEntry === item)
                        root.focusedEntry = null
                    root.revision++
                }
                delegate: DetailsTabEntryItem {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "modernTab_" + index
                    tabIndex: index
                    text: modelData
                    selected: index === root.selectedIndex
                    fontSize: root.pixel ? 11 : 13
                    padding: root.pixel ? 12 : 15
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
                    selectedColor: Theme.colors.onAccent
                    width: implicitWidth
                    height: 38
                    keyHandler: root.entryKey
                    // (Not while the entry is being built: its set's bump measures it.)
                    property bool built: false
                    onImplicitWidthChanged: if (built) root.revision++
                    onTapped: root.page.selectTab(entry.index)
                    onActiveFocusChanged: if (activeFocus) {
                        root.focusedEntry = entry
                        const left = entry.x - strip.contentX
                        if (left < 0 || left + entry.width > strip.width)
                            strip.contentX = Math.max(0, Math.min(entry.x + entry.width / 2 - strip.width / 2,
                                                                  strip.contentWidth - strip.width))
                        root.page.tabFocused(entry.index)
                    }
                }
            }
        }
    }
}
