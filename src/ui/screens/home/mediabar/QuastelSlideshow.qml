import QtQuick
import TarvoTV
import TarvoTV.Design

// The Quastel style: one framed card with the slide's picture full-bleed and
// its logo or title at the top left. A new slide fades in (420 ms) once its
// picture is decoded; while the card is focused or hovered it shows its ring
// and glow, grows a little and gives the picture a slow depth zoom, and it
// hands its picture to the screen background.
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property bool phone: false
    property bool tv: false
    property real contentTop: 0
    readonly property bool running: controller.animationsRunning
    readonly property var slide: controller.current
    readonly property int count: controller.count
    property bool hovered: false
    readonly property bool active: focused || hovered
    readonly property bool portraitPhone: phone && width < height
    readonly property bool showContent: !(portraitPhone && (slide.posterUrl || "").length > 0)
    readonly property string artwork: showContent ? (slide.backdropUrl || "") : slide.posterUrl
    readonly property real sideInset: phone ? 16 : tv ? 80 : 32

    HoverHandler {
        onHoveredChanged: {
            root.hovered = hovered
            if (hovered)
                root.announce()
        }
    }
    // The picture goes to the screen background when the pointer enters,
    // and after a slide change or a turn of the screen while the card is
    // active (focus hands it over through the controller).
    function announce() {
        if (root.active && root.count > 0)
            root.controller.ambientArtwork(root.artwork)
    }
    function announceLater() {
        if (root.active)
            Qt.callLater(root.announce)
    }
    Connections {
        target: root.controller
        function onCurrentIndexChanged() { root.announceLater() }
    }
    onPortraitPhoneChanged: root.announceLater()

    Item {
        id: card
        x: root.sideInset
        y: (root.phone ? Math.max(root.contentTop, 60) + 12 : root.contentTop + 22)
        width: root.width - 2 * root.sideInset
        height: root.height - y - (root.phone ? 16 : 32)
        scale: root.active && root.controller.look.cardFocusExpansion ? 1.006 : 1.0
        Behavior on scale { enabled: root.running; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        // The shadow under the active card, and the theme's focus glow around it.
        BoxShadow {
            anchors.fill: parent
            visible: root.active
            color: Qt.rgba(0, 0, 0, 0.22)
            offsetY: 10
            blurRadius: 28
            spreadRadius: 1
            radius: Theme.radius(18)
        }
        Repeater {
            model: root.active ? Theme.borders.focusGlow : []
            BoxShadow {
                required property var modelData
                anchors.fill: parent
                anchors.margins: -3.5
                color: modelData.color
                blurRadius: modelData.blurRadius
                offsetX: modelData.offsetX
                offsetY: modelData.offsetY
                radius: Theme.radius(21.5)
            }
        }
        Rectangle {
            id: picture
            objectName: "mediaBarQuastelCard"
            anchors.fill: parent
            radius: Theme.radius(18)
            color: Theme.colors.background
            clip: true
            // Two layers: the incoming one fades in over the shown one.
            Repeater {
                id: layerRepeater
                model: 2
                Item {
                    id: layer
                    objectName: "mediaBarQuastelLayer"
                    required property int index
                    anchors.fill: parent
                    property string url: ""
                    property var shown: ({})
                    property bool content: true
                    readonly property bool incoming: layers.incoming === index
                    readonly property bool base: layers.base === index
                    readonly property int status: art.status
                    // Each picture has its own depth zoom: 1 + 0.012 x depth.
                    property real depth: 0
                    // Activity began: rise over 320 ms, settle over 8 s.
                    function riseAndSettle() { settle.stop(); rise.restart() }
                    // Arriving while the card is active: from the top, settling.
                    function settleFromTop() { rise.stop(); depth = 1; settle.restart() }
                    function flat() { rise.stop(); settle.stop(); depth = 0 }
                    SequentialAnimation {
                        id: rise
                        NumberAnimation { target: layer; property: "depth"; to: 1; duration: 320; easing.type: Easing.OutCubic }
                        ScriptAction { script: settle.restart() }
                    }
                    NumberAnimation { id: settle; target: layer; property: "depth"; from: 1; to: 0; duration: 8000 }
                    Component.onCompleted: if (index === 0) root.showFirst(layer)
                    // The incoming layer decodes its picture unseen, then fades in.
                    z: incoming ? 1 : 0
                    opacity: base ? 1 : incoming ? layers.fade : 0
                    scale: incoming ? 1.006 - 0.006 * layers.fade : 1
                    ArtworkImage {
                        id: art
                        anchors.fill: parent
                        source: layer.url
                        priority: ArtworkSource.High
                        decodeWidth: 1280
                        scale: 1 + 0.012 * layer.depth
                        onLoaded: root.pictureReady(layer.index)
                    }
                    SlideLogo {
                        visible: layer.content
                        x: 44
                        y: 40
                        width: 340
                        height: 100
                        logoUrl: layer.shown.logoUrl || ""
                        title: layer.shown.name || ""
                    }
                }
            }
            // The trailer preview over the slide (none on a phone).
            TrailerLayer { anchors.fill: parent; z: 2; controller: root.controller; visible: shown && !root.phone }
            // The indicators.
            Row {
                z: 3
                visible: root.count >= 2
                anchors.top: parent.top
                anchors.topMargin: 22
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 5
                Repeater {
                    model: root.count
                    Rectangle {
                        required property int index
                        readonly property bool current: index === root.controller.currentIndex
                        width: current ? 16 : 10
                        height: 2
                        radius: Theme.radius(2)
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, current ? 1 : 0.3)
                        Behavior on width { enabled: root.running; NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
                    }
                }
            }
        }
        // The focus ring, 3.5 outside the card.
        Rectangle {
            objectName: "mediaBarFocusFrame"
            anchors.fill: parent
            anchors.margins: -3.5
            visible: root.active
            radius: Theme.radius(21.5)
            color: "transparent"
            border.width: 3
            border.color: FocusTheme.appleStyleActive ? "white" : Theme.borders.focusBorder.color
        }
    }

    // The slide host: `base` is shown; a slide other than the base is
    // prepared in the other layer and fades in once its picture is decoded
    // (or failed). Requests during a fade wait for its end, and only the
    // latest one is shown then.
    QtObject {
        id: layers
        property int base: 0
        property int incoming: -1   // fading in
        property int preparing: -1  // decoding, unseen
        property real fade: 1
        property var desired: null  // {id, url, content, slide}
        property var baseVisual: null
    }
    function layerAt(i) { return layerRepeater.itemAt(i) }
    function sameSlide(a, b) {
        return a !== null && b !== null && a.id === b.id && a.url === b.url && a.content === b.content
    }
    function requestSlide() {
        const visual = { id: root.slide.id || "", url: root.artwork, content: root.showContent, slide: root.slide }
        if (root.sameSlide(visual, layers.desired))
            return
        layers.desired = visual
        if (layers.incoming < 0 && !root.sameSlide(visual, layers.baseVisual))
            root.prepare(visual)
        else if (layers.incoming < 0)
            layers.preparing = -1 // back to the slide shown: drop a preparation
    }
    function prepare(visual) {
        const target = layerAt(1 - layers.base)
        if (!target)
            return
        layers.preparing = target.index
        target.flat()
        const unchanged = target.url === visual.url
        target.url = visual.url
        target.shown = visual.slide
        target.content = visual.content
        // Nothing to decode, or decoded already: at once.
        if (visual.url.length === 0 || (unchanged && (target.status === Image.Ready || target.status === Image.Error)))
            Qt.callLater(root.pictureReady, target.index)
    }
    function pictureReady(index) {
        const target = layerAt(index)
        if (!target || layers.preparing !== index || layers.incoming >= 0 || layers.desired === null
                || target.url !== layers.desired.url)
            return
        // A late word of a picture asked for before this one.
        if (target.url.length > 0 && target.status !== Image.Ready && target.status !== Image.Error)
            return
        layers.preparing = -1
        layers.incoming = index
        if (root.active && root.running)
            target.settleFromTop()
        else
            target.flat()
        fadeIn.restart()
    }
    function fadeDone() {
        if (layers.incoming < 0)
            return
        const shown = layerAt(layers.incoming)
        layers.base = layers.incoming
        layers.incoming = -1
        layers.baseVisual = { id: shown.shown.id || "", url: shown.url, content: shown.content, slide: shown.shown }
        if (layers.desired !== null && !root.sameSlide(layers.desired, layers.baseVisual))
            root.prepare(layers.desired)
    }
    NumberAnimation {
        id: fadeIn
        target: layers
        property: "fade"
        from: 0
        to: 1
        duration: root.running ? 420 : 0
        easing.type: Easing.OutCubic
        onFinished: root.fadeDone()
    }
    // Activity starts the depth zoom of the pictures shown; its end, or the
    // bar going still, flattens them at once.
    function syncDepth() {
        for (let i = 0; i < 2; ++i) {
            const layer = layerAt(i)
            if (!layer)
                continue
            if (root.active && root.running && (layer.base || layer.incoming))
                layer.riseAndSettle()
            else
                layer.flat()
        }
    }
    onActiveChanged: root.syncDepth()
    onRunningChanged: if (!running) root.syncDepth()
    onArtworkChanged: Qt.callLater(root.requestSlide)
    onShowContentChanged: Qt.callLater(root.requestSlide)
    readonly property string slideId: slide.id || ""
    onSlideIdChanged: Qt.callLater(root.requestSlide)
    // The first slide shows at once, without a fade, in the first layer as it is made.
    function showFirst(first) {
        first.url = root.artwork
        first.shown = root.slide
        first.content = root.showContent
        layers.baseVisual = { id: root.slide.id || "", url: root.artwork, content: root.showContent, slide: root.slide }
        layers.desired = layers.baseVisual
        if (root.active && root.running)
            first.settleFromTop()
    }

    TapHandler {
        onTapped: root.controller.open()
        onLongPressed: root.controller.play()
    }
}
