import QtQuick
import TarvoTV
import TarvoTV.Design

// The modern page's tab strip in its pill look: one entry per label on a
// glass pane, the pill under the selected one (placed from the entries'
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
    // the bar, and the selected entry takes it back.
    onLabelsChanged: if (root.activeFocus) Qt.callLater(() => {
        const window = root.Window.window
        if (window && window.activeFocusItem === root)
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

    GlassPane {
        id: pane
        width: Math.min(root.width, root.trackWidth + 6)
        height: 44
        color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
        radius: root.pixel ? 0 : 22
        blur: 12
    }

    Flickable {
        id: strip
        x: 3
        y: 3
        width: pane.width - 6
        height: 38
        contentWidth: row.width
        contentHeight: height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        Rectangle {
            id: pill
            objectName: "modernTabPill"
            visible: root.selectedIndex >= 0 && root.selectedIndex < root.widths.length
            x: visible ? PillTabsController.leftOf(root.widths, root.selectedIndex) : 0
            width: visible ? root.widths[root.selectedIndex] : 0
            height: 38
            radius: root.pixel ? 0 : 19
            color: Theme.colors.accent
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        Row {
            id: row
            LayoutMirroring.enabled: root.rightToLeft
            Repeater {
                id: entries
                model: root.labels
                onItemAdded: (index) => { if (index === count - 1 || itemAt(count - 1)) root.revision++ }
                onItemRemoved: root.revision++
                delegate: FocusScope {
                    id: entry
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === root.selectedIndex
                    objectName: "modernTab_" + index
                    implicitWidth: label.implicitWidth + 2 * (root.pixel ? 12 : 15)
                    // (Not while the entry is being built: its set's bump measures it.)
                    property bool built: false
                    onImplicitWidthChanged: if (built) root.revision++
                    width: implicitWidth
                    height: 38
                    activeFocusOnTab: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.focusable: true
                    Accessible.focused: activeFocus
                    Accessible.selected: selected
                    readonly property GridFocusNodes handles: root.handles
                    onHandlesChanged: if (handles) handles.attach("tab_" + index, entry)
                    Component.onCompleted: {
                        built = true
                        if (handles)
                            handles.attach("tab_" + index, entry)
                    }
                    Component.onDestruction: if (handles) handles.detach("tab_" + index, entry)

                    // The halo draws nothing around an entry that never had
                    // the focus: it is built when the entry first takes it, and kept.
                    property bool haloBuilt: false
                    Loader {
                        anchors.fill: parent
                        active: entry.activeFocus || entry.haloBuilt
                        onLoaded: entry.haloBuilt = true
                        sourceComponent: GlassFocusHalo {
                            focused: entry.activeFocus
                            cornerRadius: root.pixel ? 0 : 999
                            haloColor: Theme.isNeonPulse ? Theme.colors.onButtonFocused : FocusTheme.focusBorderColor
                            fillColor: "transparent"
                        }
                    }
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: entry.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: root.pixel ? 11 : 13
                        font.weight: entry.selected ? Font.DemiBold : Font.Medium
                        color: entry.selected ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.75)
                    }
                    TapHandler { onTapped: { entry.forceActiveFocus(); root.page.selectTab(entry.index) } }
                    onActiveFocusChanged: if (activeFocus) {
                        const left = entry.x - strip.contentX
                        if (left < 0 || left + entry.width > strip.width)
                            strip.contentX = Math.max(0, Math.min(entry.x + entry.width / 2 - strip.width / 2,
                                                                  strip.contentWidth - strip.width))
                        root.page.tabFocused(entry.index)
                    }
                    Keys.onPressed: (event) => {
                        switch (root.page.tabKey(event, entry.index, root.rightToLeft)) {
                        case ModernDetailPage.Consumed:
                            break
                        case ModernDetailPage.Previous:
                            root.focusEntry(entry.index - 1)
                            break
                        case ModernDetailPage.Next:
                            root.focusEntry(entry.index + 1)
                            break
                        case ModernDetailPage.LeftEdge:
                            if (typeof root.leftEdgeAction === "function")
                                root.leftEdgeAction()
                            else
                                return
                            break
                        case ModernDetailPage.Up:
                            if (typeof root.upAction === "function")
                                root.upAction()
                            break
                        case ModernDetailPage.Down:
                            if (typeof root.downAction === "function")
                                root.downAction(entry.index)
                            break
                        case ModernDetailPage.Activate:
                            root.page.selectTab(entry.index)
                            break
                        default:
                            return
                        }
                        event.accepted = true
                    }
                }
            }
        }
    }
}
