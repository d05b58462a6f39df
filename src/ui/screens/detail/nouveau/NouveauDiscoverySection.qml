import QtQuick
import TarvoTV
import TarvoTV.Design

// A film's or series' discovery section on the nouveau page: the Similar
// rail (the server's titles with the request service's) over the
// Recommendations rail. Down from Similar goes to Recommendations, Up back;
// past them the page's hops. Left on a first poster reaches a left-hand bar.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    // (item) => the page scrolls the item into view.
    property var revealAction: null
    readonly property NouveauDiscoveryModel section: page ? page.discovery : null
    readonly property bool relatedShown: !!section && section.related.built
    readonly property bool recommendationsShown: !!section && section.recommendations.built
    readonly property bool shown: relatedShown || recommendationsShown

    width: parent ? parent.width : 0
    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    function leave(down) { return typeof root.navigate === "function" && root.navigate(down) === true }
    function reveal(item) {
        if (typeof root.revealAction === "function")
            root.revealAction(item)
    }
    function focusRelated() {
        if (!root.relatedShown || root.section.related.count === 0)
            return false
        related.row.requestFocusFromMemory()
        return true
    }
    function focusRecommendations() {
        if (!root.recommendationsShown || root.section.recommendations.count === 0)
            return false
        recommendations.row.requestFocusFromMemory()
        return true
    }
    function canFocusTop() {
        return !!root.section && (root.section.related.count > 0 || root.section.recommendations.count > 0)
    }
    function focusTop() { return root.focusRelated() || root.focusRecommendations() }
    function focusBottom() { return root.focusRecommendations() || root.focusRelated() }

    Binding {
        target: root.section
        property: "availableWidth"
        value: root.width - 2 * root.inset
        when: !!root.section && root.width > 0
    }

    Column {
        id: column
        x: root.inset
        width: root.width - 2 * root.inset
        NouveauDiscoveryRail {
            id: related
            objectName: "nouveauDiscoveryRelated"
            visible: root.relatedShown
            width: parent.width
            section: root.section
            rail: root.section ? root.section.related : null
            railName: "nouveauSimilar"
            verticalNavigation: (up) => up ? root.leave(false) : (root.focusRecommendations() || root.leave(true))
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            onActiveFocusChanged: if (activeFocus) root.reveal(related)
        }
        Item {
            width: 1
            height: root.relatedShown && root.recommendationsShown ? (root.section.compact ? 32 : 64) : 0
        }
        NouveauDiscoveryRail {
            id: recommendations
            objectName: "nouveauDiscoveryRecommendations"
            visible: root.recommendationsShown
            width: parent.width
            section: root.section
            rail: root.section ? root.section.recommendations : null
            railName: "nouveauRecommendations"
            verticalNavigation: (up) => up ? (root.focusRelated() || root.leave(false)) : root.leave(true)
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            onActiveFocusChanged: if (activeFocus) root.reveal(recommendations)
        }
    }
}
