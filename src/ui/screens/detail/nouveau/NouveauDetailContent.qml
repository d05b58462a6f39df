import QtQuick
import TarvoTV
import TarvoTV.Design

// The nouveau detail layout: the backdrop under its dimming and gradients,
// and one vertical scroll of the hero and the sections in their order,
// each entering 40 ms after the one before. Up and Down between the hero
// and the sections are the page model's hops; a part that takes the focus
// by a hop is brought into view after the frame (the newest request wins).
FocusScope {
    id: root
    objectName: "nouveauDetailContent"
    property ItemDetailScreenModel screenModel: null
    property ItemDetailViewModel viewModel: null
    property bool compact: false
    property bool tv: false
    property bool routeActive: true
    // The navigation frame around the page: how much of its top the top bar covers.
    property NavigationLayout frame: null
    readonly property alias page: pageModel
    readonly property NouveauHero hero: heroLoader.item
    readonly property NouveauHero heroPart: heroLoader.item
    // A person's page: its own hero and its works' tabs in place of the sections.
    readonly property bool personPage: !!viewModel && viewModel.itemType === "Person"
    readonly property Item personHero: personLoader.item ? personLoader.item.hero : null
    readonly property NouveauHeroLayout figures: pageModel.figures
    readonly property bool portrait: figures.portrait
    readonly property real b: pageModel.gradientStrength
    readonly property color bg: Theme.colors.background
    // The hero and its buttons make the first frame alone; the sections
    // below are built once it has been drawn.
    property bool heroDrawn: false

    NouveauPageModel {
        id: pageModel
        screenModel: root.screenModel
        screenWidth: root.width
        screenHeight: root.height
        onRevealRequested: (hero, section, key) => root.reveal(hero, section, key)
        onItemChanged: {
            scroller.cancelFlick()
            revealAnimation.stop()
            scroller.contentY = 0
        }
    }

    // The backdrop, its dimming and the gradients over it. Once the first
    // frame is out they are drawn into one picture while they stay the
    // same: a frame blends that picture once instead of five layers the
    // size of the screen (the first frame would pay for the picture), or,
    // where that gives the same pixels, copies it in first (frameBackdrop).
    Item {
        id: backdropLayers
        anchors.fill: parent
        layer.enabled: root.heroDrawn
        opacity: frameBackdrop.copying ? 0 : 1
        Rectangle {
            anchors.fill: parent
            color: root.bg
        }
        DetailBackdrop {
            anchors.fill: parent
            visible: !!root.screenModel && root.screenModel.backdropEnabled
            url: root.screenModel ? root.screenModel.backdropUrl : ""
            blurSigma: 0
            fadeDuration: 350
            horizontalAlignment: root.portrait ? Image.AlignHCenter : Image.AlignRight
            verticalAlignment: root.portrait ? Image.AlignTop : Image.AlignVCenter
            dimAlpha: pageModel.dimAlpha
        }
        Rectangle {
            anchors.fill: parent
            visible: !root.portrait
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.withOpacity(root.bg, 0.96 * root.b) }
                GradientStop { position: 0.18; color: Theme.withOpacity(root.bg, 0.86 * root.b) }
                GradientStop { position: 0.38; color: Theme.withOpacity(root.bg, 0.58 * root.b) }
                GradientStop { position: 0.6; color: Theme.withOpacity(root.bg, 0.22 * root.b) }
                GradientStop { position: 0.82; color: Theme.withOpacity(root.bg, 0) }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                // From the bottom edge up.
                GradientStop { position: 1.0; color: Theme.withOpacity(root.bg, root.b) }
                GradientStop { position: root.portrait ? 0.8 : 0.82; color: Theme.withOpacity(root.bg, 0.96 * root.b) }
                GradientStop { position: root.portrait ? 0.57 : 0.62; color: Theme.withOpacity(root.bg, (root.portrait ? 0.76 : 0.78) * root.b) }
                GradientStop { position: root.portrait ? 0.32 : 0.42; color: Theme.withOpacity(root.bg, (root.portrait ? 0.3 : 0.48) * root.b) }
                GradientStop { position: root.portrait ? 0.12 : 0.24; color: Theme.withOpacity(root.bg, root.portrait ? 0 : 0.18 * root.b) }
                GradientStop { position: root.portrait ? 0.0 : 0.06; color: Theme.withOpacity(root.bg, 0) }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, (root.portrait ? 0.2 : 0.28) * root.b) }
                GradientStop { position: 0.18; color: Qt.rgba(0, 0, 0, (root.portrait ? 0.04 : 0.08) * root.b) }
                GradientStop { position: 0.42; color: "transparent" }
            }
        }
    }

    NouveauFrameBackdrop {
        id: frameBackdrop
        anchors.fill: parent
        source: backdropLayers
        opaqueSource: root.bg.a >= 1
    }

    // Scrolled up, the page goes out of sight under the top bar instead of
    // showing through its band beside the pill; the cut grows with the
    // scroll up to the bar's edge.
    Item {
        id: scrollClip
        objectName: "nouveauScrollClip"
        readonly property real covered: root.frame ? root.frame.contentCoveredTop : 0
        width: root.width
        y: Math.max(0, Math.min(covered, scroller.contentY))
        height: root.height - y
        clip: y > 0

        Flickable {
            id: scroller
            objectName: "nouveauScroller"
            y: -scrollClip.y
            width: root.width
            height: root.height
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: !root.tv
            clip: true
            LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true

            NumberAnimation {
                id: revealAnimation
                target: scroller
                property: "contentY"
                duration: 180
                easing.type: Easing.OutQuad
            }

            Column {
                id: column
                width: root.width

                // The hero: at the top in landscape, at the bottom of its box in portrait.
                Item {
                    id: heroBox
                    readonly property real heroHeight: heroLoader.item ? heroLoader.item.height : 0
                    width: root.width
                    visible: !root.personPage
                    height: root.personPage ? 0 : root.portrait
                            ? Math.max(root.figures.heroMinHeight, heroHeight + root.figures.insetTop + root.figures.insetBottom)
                            : heroHeight + root.figures.insetTop
                    Loader {
                        id: heroLoader
                        x: scroller.LayoutMirroring.enabled ? root.figures.insetRight : root.figures.insetLeft
                        y: root.portrait ? heroBox.height - height - root.figures.insetBottom : root.figures.insetTop
                        width: root.width - root.figures.insetLeft - root.figures.insetRight
                        active: !root.personPage
                        focus: active
                        sourceComponent: NouveauHero {
                            id: mediaHero
                            width: heroLoader.width
                            focus: true
                            page: pageModel
                            screenModel: root.screenModel
                            moveDown: () => root.hop(true, 0, true)
                            Component.onCompleted: pageModel.attachHero(mediaHero)
                            Component.onDestruction: pageModel.attachHero(null)
                        }
                    }
                }
                // A person's hero and works: the first block at least as high as
                // the window in landscape.
                Loader {
                    id: personLoader
                    width: root.width
                    active: root.personPage
                    visible: active
                    focus: active
                    sourceComponent: NouveauPersonBlock {
                        page: pageModel
                        viewModel: root.viewModel
                        figures: root.figures
                        portrait: root.portrait
                        windowHeight: root.height
                        revealAction: (item, top) => top ? root.scrollTo(0) : root.revealItem(item)
                    }
                }
                Item {
                    width: 1
                    height: sectionRepeater.count > 0 ? root.figures.heroGap : 0
                }

                Repeater {
                    id: sectionRepeater
                    model: root.personPage ? null : pageModel.sections
                    delegate: NouveauSectionEntrance {
                        id: entry
                        required property int kind
                        required property string sectionKey
                        required property int delayMs
                        required property bool topGap
                        readonly property bool details: kind === NouveauPageModel.Details
                        readonly property Item part: partLoader.item
                        objectName: sectionKey
                        // A section out of view is not drawn: each frame of a
                        // rail's scroll then draws only what the page shows.
                        drawn: pageModel.sectionDrawn(entry.y, entry.height, scroller.contentY, scroller.height)
                        width: root.width
                        height: part && part.implicitHeight > 0
                                ? part.implicitHeight + (topGap ? (details ? root.figures.detailsGap : root.figures.sectionGap) : 0)
                                : 0
                        delayMs: entry.delayMs
                        Loader {
                            id: partLoader
                            active: root.heroDrawn
                            y: entry.topGap ? (entry.details ? root.figures.detailsGap : root.figures.sectionGap) : 0
                            width: root.width
                            // The sections drawn so far: the episodes, the collection, the
                            // chapters, the extras, the discovery, the people and the details.
                            sourceComponent: entry.details ? detailsComponent
                                           : entry.kind === NouveauPageModel.Collection ? collectionComponent
                                           : entry.kind === NouveauPageModel.Chapters ? chaptersComponent
                                           : entry.kind === NouveauPageModel.Extras ? extrasComponent
                                           : entry.kind === NouveauPageModel.People ? peopleComponent
                                           : entry.kind === NouveauPageModel.Discovery ? discoveryComponent
                                           : entry.kind === NouveauPageModel.Episodes ? episodesComponent : null
                            onLoaded: pageModel.attachSection(entry.kind, item)
                            Component.onDestruction: pageModel.attachSection(entry.kind, null)
                        }
                    }
                }
                // The space a bottom bar leaves.
                Item {
                    width: 1
                    height: root.figures.insetBottom
                }
            }
        }
    }

    Component {
        id: detailsComponent
        NouveauDetailsSection {
            objectName: "nouveauDetailsSection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down, leave) => leave ? root.hop(false, NouveauPageModel.Details, down) : root.pageDetails(down, this)
            read: (down) => root.readDetails(down, this)
        }
    }

    Component {
        id: episodesComponent
        NouveauEpisodesSection {
            objectName: "nouveauEpisodesSection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.Episodes, down)
        }
    }
    Component {
        id: chaptersComponent
        NouveauMediaRailSection {
            objectName: "nouveauChaptersSection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.Chapters, down)
        }
    }
    Component {
        id: extrasComponent
        NouveauMediaRailSection {
            objectName: "nouveauExtrasSection"
            page: pageModel
            extras: true
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.Extras, down)
        }
    }

    Component {
        id: collectionComponent
        NouveauCollectionSection {
            objectName: "nouveauCollectionSection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.Collection, down)
            revealAction: (block) => root.revealItem(block)
            menuAction: (item) => root.openContextMenu(item)
        }
    }

    Component {
        id: discoveryComponent
        NouveauDiscoverySection {
            objectName: "nouveauDiscoverySection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.Discovery, down)
            revealAction: (item) => root.revealItem(item)
        }
    }

    Component {
        id: peopleComponent
        NouveauPeopleSection {
            objectName: "nouveauPeopleSection"
            page: pageModel
            inset: root.figures.sectionInset
            navigate: (down) => root.hop(false, NouveauPageModel.People, down)
        }
    }

    // The item context menu of a box set's title or entry (a title can
    // leave the box set, after the removal's question), over the page.
    property var contextItem: ({})
    property Item contextReturn: null
    function openContextMenu(item) {
        contextReturn = root.Window.activeFocusItem
        contextItem = item
        menuLayer.active = true
        menuLayer.visible = true
        menuLayer.item.menu.forceActiveFocus()
    }
    function closeContextMenu() {
        menuLayer.visible = false
        if (contextReturn)
            contextReturn.forceActiveFocus()
    }
    function confirmCollectionRemoval() {
        const item = contextItem
        closeContextMenu()
        removalLoader.active = true
        removalLoader.item.itemId = item.id
        removalLoader.item.itemName = item.name || ""
        removalLoader.item.open()
    }
    Loader {
        id: menuLayer
        anchors.fill: parent
        active: false
        visible: false
        sourceComponent: Rectangle {
            readonly property Item menu: contextMenu
            color: "#99000000"
            TapHandler { onTapped: root.closeContextMenu() }
            ItemContextMenu {
                id: contextMenu
                objectName: "nouveauContextMenu"
                anchors.centerIn: parent
                width: Math.min(360, parent.width)
                height: implicitHeight
                item: root.contextItem
                hasCollectionRemoval: !!root.contextItem.inCollection
                onCloseRequested: root.closeContextMenu()
                onCollectionRemovalRequested: root.confirmCollectionRemoval()
            }
            BackInterceptor {
                stage: BackInterceptor.Inline
                enabled: menuLayer.visible
                onBackRequested: event => { root.closeContextMenu(); event.accepted = true }
            }
        }
    }
    Loader {
        id: removalLoader
        active: false
        sourceComponent: CollectionRemovalDialog {
            collectionName: pageModel.hero.title
            onConfirmed: (itemId) => { if (root.screenModel) root.screenModel.removeFromCollection(itemId) }
        }
    }

    // A hop; the reveal it asks for runs after the next frame.
    function hop(hero, section, down) {
        const moved = down ? pageModel.moveDown(hero, section) : pageModel.moveUp(hero, section)
        if (root.Window.window)
            root.Window.window.update()
        return moved
    }
    Connections {
        target: root.Window.window
        function onAfterAnimating() { pageModel.frame() }
    }
    Connections {
        target: root.heroDrawn ? null : root.Window.window
        function onFrameSwapped() { root.heroDrawn = true }
    }

    // The page's paging at the details section: by 40 % of the screen,
    // never above its top edge; past it Up leaves the section.
    function pageDetails(down, details) {
        const maxY = Math.max(0, scroller.contentHeight - scroller.height)
        const anchor = details.mapToItem(column, 0, 0).y
        const to = down ? pageModel.detailsPageDown(scroller.contentY, 0, maxY, scroller.height)
                        : pageModel.detailsPageUp(scroller.contentY, 0, maxY, scroller.height, anchor)
        if (to !== undefined) {
            scrollTo(to)
            return true
        }
        return down ? true : details.focusAboveReader(true)
    }

    // Down and Up on the details' reading place: one step of the reading
    // block (at most 52 % of the screen); with nothing left Down pages the
    // page and Up climbs to the chips, the studios or out of the section.
    function readDetails(down, details) {
        const block = details.readingBlock
        const window = root.Window.window
        if (block && block.visible && block.height > 0 && window) {
            const top = block.mapToItem(null, 0, 0).y
            const to = pageModel.detailsReadingStep(scroller.contentY, 0, Math.max(0, scroller.contentHeight - scroller.height),
                                                    scroller.height, window.height, top, top + block.height, down)
            if (to !== undefined) {
                scrollTo(to, 210, Easing.OutCubic)
                return true
            }
        }
        if (down)
            return pageDetails(true, details)
        return details.focusAboveReader(false) || pageDetails(false, details)
    }

    function scrollTo(y, duration, easing) {
        revealAnimation.stop()
        revealAnimation.duration = duration === undefined ? 180 : duration
        revealAnimation.easing.type = easing === undefined ? Easing.OutQuad : easing
        revealAnimation.to = Math.max(0, Math.min(y, Math.max(0, scroller.contentHeight - scroller.height)))
        revealAnimation.start()
    }

    // A part inside a section, centred (never past the page's ends).
    function revealItem(item) {
        if (!item)
            return
        const top = item.mapToItem(column, 0, 0).y
        scrollTo(top + item.height / 2 - scroller.height / 2)
    }

    function reveal(hero, section, key) {
        if (hero) {
            scrollTo(0)
            return
        }
        for (let i = 0; i < sectionRepeater.count; ++i) {
            const entry = sectionRepeater.itemAt(i)
            if (!entry || entry.kind !== section || !entry.part)
                continue
            const top = entry.part.mapToItem(column, 0, 0).y
            if (key === "details-anchor")
                scrollTo(top)
            else
                scrollTo(top + entry.part.height / 2 - scroller.height / 2)
            return
        }
    }

    Component.onCompleted: {
        // Without a window that draws, nothing waits for its frame.
        if (!root.Window.window || !root.Window.window.visible)
            root.heroDrawn = true
        else
            root.Window.window.update()
        if (root.tv && heroPart)
            NavigationChrome.setDetailsPlayButton(heroPart.actions.primary)
        // Not from a dialog or picker opened over the page in the meantime,
        // nor from a control of the page a key already moved the focus to.
        Qt.callLater(() => {
            const focused = root.Window.activeFocusItem
            if (!root.routeActive || PopupLookup.holdsFocus(focused))
                return
            for (let item = focused; item && focused !== root; item = item.parent) {
                if (item === root)
                    return
            }
            if (heroPart)
                heroPart.actions.focusPrimary()
            else if (root.personHero)
                root.personHero.focusBottom()
        })
    }
    Component.onDestruction: {
        if (heroPart && heroPart.actions.primary)
            NavigationChrome.clearDetailsPlayButton(heroPart.actions.primary)
    }
}
