import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/photo/:itemId": one photo fitted to the page, zoomed (1 to 5
// times) and panned, the folder's other photos one step away, a slideshow,
// and an overlay with the name, the position and the buttons that hides 4 s
// after the page opened. A tap shows or hides the overlay; so does any key
// but Back while it is hidden, where a remote has nothing else to press.
// Left and Right step through the folder whether the overlay shows or not,
// toward the button they point at (right to left, "next" is at the left);
// Up and Down move between the back button and the slideshow.
FocusScope {
    id: page
    objectName: "photoPlayerScreen"
    property RoutePage route
    readonly property PhotoViewerState st: screenModel.state
    readonly property bool ready: st !== null
    readonly property bool desktop: !FocusEnvironment.isTV && !FocusEnvironment.isPhone
    focus: true

    PhotoPlayerScreenModel {
        id: screenModel
        route: page.route
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    Keys.onPressed: event => {
        if (page.ready)
            event.accepted = page.st.handleKey(event.key, event.isAutoRepeat, page.LayoutMirroring.enabled)
    }

    // Photo layer.
    Item {
        id: photoLayer
        objectName: "photoLayer"
        anchors.fill: parent
        clip: true
        // It holds the keys while the overlay is away: they act on the photo.
        readonly property bool keysOnContent: true

        BusyIndicatorRing {
            objectName: "photoLoading"
            anchors.centerIn: parent
            size: 48
            visible: !page.ready || page.st.loading
        }

        Item {
            id: zoomed
            objectName: "photoZoom"
            width: parent.width
            height: parent.height
            visible: page.ready && !page.st.loading
            transformOrigin: Item.TopLeft
            property real zoom: 1
            scale: zoom
            function reset() { zoom = 1; x = 0; y = 0 }
            function zoomAt(factor, px, py) {
                const next = Math.max(1, Math.min(5, zoom * factor))
                const k = next / zoom
                x = px - (px - x) * k
                y = py - (py - y) * k
                zoom = next
                clampPan()
            }
            function clampPan() {
                x = Math.min(0, Math.max(photoLayer.width - width * zoom, x))
                y = Math.min(0, Math.max(photoLayer.height - height * zoom, y))
            }

            // Cross-fade: two slots take turns. The next photo loads into the
            // slot behind and fades in over the one before, which stays
            // until the fade has ended; nothing is decoded twice. The fade
            // begins once the next photo is ready or failed (or it has loaded
            // for a moment, its loading ring fading in): the frames of a fade
            // would take the processors it decodes on.
            property bool aFront: true
            property bool fadeWaiting: false
            // The slot drawn over the other one: the front one once its fade began.
            property bool aOnTop: true
            readonly property ArtworkImage front: aFront ? slotA : slotB
            readonly property ArtworkImage back: aFront ? slotB : slotA
            function showPhoto(url) {
                if (front.source === url)
                    return
                if (front.source.length === 0) {
                    front.source = url
                    return
                }
                // The one asked for before has not come yet: the newest
                // takes its place, the photo on show stays.
                if (fadeWaiting) {
                    front.source = url
                    return
                }
                // Nothing on screen changes until the fade begins: the slot
                // coming forward stays under the photo on show, see-through.
                fade.stop()
                fadeWaiting = true
                back.opacity = 0 // already, unless a fade was cut short
                back.source = url
                aFront = !aFront
                fadeDelay.restart()
            }
            function startFade() {
                if (!fadeWaiting)
                    return
                fadeWaiting = false
                fadeDelay.stop()
                aOnTop = aFront
                fade.restart()
            }
            function slotSettled(slot) {
                if (slot === front && (slot.status === Image.Ready || slot.status === Image.Error))
                    startFade()
            }
            Timer {
                id: fadeDelay
                interval: 300
                onTriggered: zoomed.startFade()
            }
            ArtworkImage {
                id: slotA
                objectName: zoomed.aFront ? "photoImage" : "photoBehind"
                z: zoomed.aOnTop ? 1 : 0
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                boundMode: ArtworkSource.None
                decodeWidth: 1920
                authorization: true
                foreground: true
                placeholder: zoomed.aFront && !zoomed.fadeWaiting ? slotPlaceholder : null
                errorView: zoomed.aFront ? slotError : null
                onStatusChanged: zoomed.slotSettled(slotA)
            }
            ArtworkImage {
                id: slotB
                objectName: !zoomed.aFront ? "photoImage" : "photoBehind"
                z: !zoomed.aOnTop ? 1 : 0
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                boundMode: ArtworkSource.None
                decodeWidth: 1920
                authorization: true
                foreground: true
                placeholder: !zoomed.aFront && !zoomed.fadeWaiting ? slotPlaceholder : null
                errorView: !zoomed.aFront ? slotError : null
                onStatusChanged: zoomed.slotSettled(slotB)
            }
            Component {
                id: slotPlaceholder
                Item {
                    BusyIndicatorRing { anchors.centerIn: parent; size: 48 }
                }
            }
            Component {
                id: slotError
                Item {
                    objectName: "photoBroken"
                    SfSymbol { anchors.centerIn: parent; icon: "broken_image"; size: 64; color: Theme.colors.onSurface }
                }
            }
            SequentialAnimation {
                id: fade
                NumberAnimation { target: zoomed.front; property: "opacity"; from: 0; to: 1; duration: 400 }
                ScriptAction { script: { zoomed.back.source = ""; zoomed.back.opacity = 0 } }
            }
        }

        Connections {
            target: page.st
            function onTransformReset() { zoomed.reset() }
            function onImageUrlChanged() { zoomed.showPhoto(page.st.imageUrl) }
        }
        Connections {
            target: page
            function onReadyChanged() { if (page.ready) zoomed.showPhoto(page.st.imageUrl) }
        }

        TapHandler {
            onTapped: if (page.ready) page.st.toggleControls()
        }
        DragHandler {
            target: null
            enabled: zoomed.zoom > 1
            property real startX: 0
            property real startY: 0
            onActiveChanged: if (active) { startX = zoomed.x; startY = zoomed.y }
            onTranslationChanged: {
                zoomed.x = startX + translation.x
                zoomed.y = startY + translation.y
                zoomed.clampPan()
            }
        }
        PinchHandler {
            target: null
            property real last: 1
            onActiveChanged: last = 1
            onActiveScaleChanged: {
                zoomed.zoomAt(activeScale / last, centroid.position.x, centroid.position.y)
                last = activeScale
            }
        }
        WheelHandler {
            onWheel: event => zoomed.zoomAt(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, point.position.x, point.position.y)
        }
    }

    // Overlay.
    Item {
        id: overlay
        objectName: "photoOverlay"
        anchors.fill: parent
        visible: page.ready && page.st.controlsVisible

        Rectangle {
            id: topBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: topRow.height + 8 + 16
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.colors.scrim }
                GradientStop { position: 1; color: "transparent" }
            }
            Row {
                id: topRow
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 8 }
                spacing: 8
                ViewerButton {
                    id: backButton
                    onActiveFocusChanged: if (activeFocus) page.lastFocused = backButton
                    objectName: "photoBackButton"
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    iconSize: 24
                    label: L10n.tr.back
                    showTooltip: page.desktop
                    KeyNavigation.down: slideshowButton.enabled ? slideshowButton : null
                    onActivated: screenModel.close()
                }
                Text {
                    objectName: "photoName"
                    width: topRow.width - backButton.width - (countLabel.visible ? countLabel.width + 8 : 0) - 8
                    anchors.verticalCenter: backButton.verticalCenter
                    // Beside the back arrow at the reading start, whatever the name's script.
                    horizontalAlignment: Text.AlignLeft
                    // Hidden, the texts keep still: a text that changes
                    // has a frame drawn even where nothing shows it, on the
                    // processors the next photo decodes on.
                    text: page.ready && overlay.visible ? page.st.name : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    id: countLabel
                    objectName: "photoCount"
                    visible: text.length > 0
                    anchors.verticalCenter: backButton.verticalCenter
                    text: page.ready && overlay.visible ? page.st.countText : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    opacity: 0.7
                    font.pixelSize: 14
                }
            }
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: bottomRow.height + 16 + 16
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.colors.scrim }
            }
            Row {
                id: bottomRow
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
                spacing: 24
                ViewerButton {
                    id: previousButton
                    onActiveFocusChanged: if (activeFocus) page.lastFocused = previousButton
                    objectName: "photoPreviousButton"
                    anchors.verticalCenter: parent.verticalCenter
                    // Read from the right the row is mirrored: each end's icon points outward.
                    icon: LayoutMirroring.enabled ? "skip_next" : "skip_previous"
                    label: L10n.tr.playerTooltipPrevious
                    showTooltip: page.desktop
                    enabled: page.ready && page.st.canBrowse
                    KeyNavigation.up: backButton
                    onActivated: page.st.previous()
                }
                ViewerButton {
                    id: slideshowButton
                    onActiveFocusChanged: if (activeFocus) page.lastFocused = slideshowButton
                    objectName: "photoSlideshowButton"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: page.ready && page.st.slideshowActive ? "pause" : "play_arrow"
                    iconSize: 40
                    label: page.ready && page.st.slideshowActive ? L10n.tr.pause : L10n.tr.play
                    showTooltip: page.desktop
                    enabled: page.ready && page.st.canBrowse
                    KeyNavigation.up: backButton
                    onActivated: page.st.toggleSlideshow()
                }
                ViewerButton {
                    id: nextButton
                    onActiveFocusChanged: if (activeFocus) page.lastFocused = nextButton
                    objectName: "photoNextButton"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: LayoutMirroring.enabled ? "skip_previous" : "skip_next"
                    label: L10n.tr.next
                    showTooltip: page.desktop
                    enabled: page.ready && page.st.canBrowse
                    KeyNavigation.up: backButton
                    onActivated: page.st.next()
                }
            }
        }
    }

    // The first focus: the slideshow once the folder offers more than one
    // photo, the back button until then; the button that had the focus when
    // the overlay hid takes it back when it shows again.
    property Item lastFocused: null
    function placeFocus() {
        if (!page.ready || !overlay.visible)
            return
        const w = page.Window.window
        const focused = w ? w.activeFocusItem : null
        let inside = focused
        while (inside && inside !== overlay)
            inside = inside.parent
        if (inside && focused.enabled)
            return
        if (page.lastFocused && page.lastFocused.enabled)
            page.lastFocused.forceActiveFocus()
        else if (slideshowButton.enabled)
            slideshowButton.forceActiveFocus()
        else
            backButton.forceActiveFocus()
    }
    Connections {
        target: page.st
        function onCanBrowseChanged() {
            if (page.st.canBrowse && backButton.activeFocus)
                slideshowButton.forceActiveFocus()
            else
                page.placeFocus()
        }
        function onControlsVisibleChanged() {
            if (page.st.controlsVisible) {
                // Once the overlay's own binding has shown it.
                Qt.callLater(page.placeFocus)
            } else {
                // The photo takes the keys (the hidden buttons would keep
                // them, their scope's focus left on them).
                photoLayer.forceActiveFocus()
            }
        }
    }
    onReadyChanged: Qt.callLater(page.placeFocus)
    Component.onCompleted: Qt.callLater(page.placeFocus)
}
