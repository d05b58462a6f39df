import QtQuick
import TarvoTV

// One showing of the screensaver: the backdrop (the library slideshow, an
// animated gradient or black), the dimming veil and the chosen component.
Rectangle {
    id: view
    color: "black"

    ScreensaverSlideshow { id: show }

    // The slideshow: two stacked slides, the new one fading in over the old
    // for a second at each new index.
    Item {
        id: slides
        anchors.fill: parent
        visible: show.backdrop === ScreensaverChoices.Library && !show.noContent && show.index >= 0
        property bool frontIsA: true
        ScreensaverSlide {
            id: slideA
            objectName: "slideA"
            anchors.fill: parent
            z: slides.frontIsA ? 1 : 0
        }
        ScreensaverSlide {
            id: slideB
            objectName: "slideB"
            anchors.fill: parent
            z: slides.frontIsA ? 0 : 1
        }
        function front() { return frontIsA ? slideA : slideB }
        NumberAnimation {
            id: fade
            property: "opacity"
            from: 0
            to: 1
            duration: 1000
        }
        function show_(index) {
            if (index < 0)
                return
            frontIsA = !frontIsA
            const next = front()
            next.backdropUrl = show.backdropUrl
            next.logoUrl = show.logoUrl
            next.name = show.name
            next.restart()
            fade.stop()
            fade.target = next
            next.opacity = 0
            fade.start()
        }
        Connections {
            target: show
            function onIndexChanged() { slides.show_(show.index) }
            // A new batch at the same index: the picture changes in place.
            function onSlideChanged() {
                const f = slides.front()
                if (f.backdropUrl === show.backdropUrl)
                    return
                if (fade.running && fade.target === f)
                    f.backdropUrl = show.backdropUrl
                else {
                    f.backdropUrl = show.backdropUrl
                    f.logoUrl = show.logoUrl
                    f.name = show.name
                }
            }
        }
    }
    // The next slide's picture, decoded at the slide's bounds ahead of time.
    ArtworkImage {
        anchors.fill: parent
        opacity: 0
        active: show.nextBackdropUrl.length > 0
        source: show.nextBackdropUrl
        priority: ArtworkSource.Low
        sourceAspectRatio: 16 / 9
        decodeScale: 1.1
        authorization: true
    }

    Loader {
        anchors.fill: parent
        active: show.backdrop >= ScreensaverChoices.Velkora
        sourceComponent: AnimatedGradientBackdrop { backdrop: show.backdrop }
    }

    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        color: "black"
        visible: show.dimming > 0
        opacity: show.dimming / 100
    }

    ScreensaverComponent {
        anchors.fill: parent
        component: show.component
        movement: show.movement
        position: show.position
        size: show.size
        dimming: show.dimming
        sizeScale: 1
        inset: 48
    }
}
