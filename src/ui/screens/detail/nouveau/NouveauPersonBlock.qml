import QtQuick
import TarvoTV
import TarvoTV.Design

// A person's nouveau page below the shell's backdrop: the person hero, then
// the works' tabs and rail. In landscape the hero stands in a box of
// clamp(380 × scale, 340, 410) and the block is at least the window's
// height; in portrait the hero sits at the bottom of a box of the hero's
// minimum height, 48 (32 on a phone) above the tabs. Down from the pills
// reaches the strip, Down from the strip the rail; Up comes back.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property ItemDetailViewModel viewModel: null
    property NouveauHeroLayout figures: null
    property bool portrait: false
    property real windowHeight: 0
    // (item, top) => the shell scrolls the item into view, or to the top.
    property var revealAction: null
    readonly property NouveauPersonPage person: page ? page.person : null
    readonly property Item hero: heroPart
    readonly property Item content: contentPart
    readonly property real insetLeft: figures ? figures.insetLeft : 56
    readonly property real insetRight: figures ? figures.insetRight : 56
    readonly property real heroBoxHeight: portrait
        ? Math.max(figures ? figures.heroMinHeight : 0, heroPart.implicitHeight + (figures ? figures.insetTop + figures.insetBottom : 0))
        : Math.max(Math.min(Math.max((figures ? figures.scale : 1) * 380, 340), 410), heroPart.implicitHeight)
          + (figures ? figures.insetTop + figures.insetBottom : 0)
    readonly property real gap: portrait ? (figures && figures.phonePortrait ? 32 : 48) : 0
    // The page moving the focus into the hero itself brings it into view.
    property bool movingIntoHero: false

    height: portrait ? heroBoxHeight + gap + contentPart.implicitHeight
                     : Math.max(windowHeight, heroBoxHeight + contentPart.implicitHeight)

    function reveal(item, top) {
        if (typeof root.revealAction === "function")
            root.revealAction(item, top)
    }
    function focusHero() {
        if (!heroPart.canFocusBottom())
            return false
        root.movingIntoHero = true
        const moved = heroPart.focusBottom()
        root.movingIntoHero = false
        if (moved)
            root.reveal(heroPart, true)
        return moved
    }

    NouveauPersonHero {
        id: heroPart
        x: root.insetLeft
        y: root.portrait ? root.heroBoxHeight - height - (root.figures ? root.figures.insetBottom : 0)
                         : (root.figures ? root.figures.insetTop : 0) + (root.heroBoxHeight - (root.figures ? root.figures.insetTop + root.figures.insetBottom : 0) - height) / 2
        width: root.width - root.insetLeft - root.insetRight
        height: implicitHeight
        focus: true
        person: root.person
        viewModel: root.viewModel
        navigateDown: () => contentPart.focusTop()
        onFocusEntered: if (!root.movingIntoHero) root.reveal(heroPart, true)
    }
    NouveauPersonContent {
        id: contentPart
        x: root.insetLeft
        y: root.heroBoxHeight + root.gap
        width: root.width - root.insetLeft - root.insetRight
        person: root.person
        page: root.page
        focusHero: () => root.focusHero()
        onRevealWanted: (part) => root.reveal(part, false)
    }
}
