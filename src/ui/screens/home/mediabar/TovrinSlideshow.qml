import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The Tovrin style: the backdrop full-bleed, zooming slowly for one slide
// interval, darkened from the left and the bottom in the overlay colour; a
// large logo in the upper left and the facts, overview and two buttons in
// the lower left. On a phone, a centred stack over the screen's background.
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
    readonly property color overlay: controller.look.overlayColor
    readonly property real k: controller.look.overlayOpacity
    readonly property real contentWidth: Math.max(280, Math.min(560, width * 0.42))

    clip: true

    // The backdrop zooms from 1.0 to 1.1 over the slide interval; a new
    // backdrop starts again from 1.0. The zoom holds while the bar is hidden.
    Item {
        id: zoom
        anchors.fill: parent
        visible: !root.phone
        FullscreenBackdrop {
            objectName: "mediaBarBackdrop"
            anchors.fill: parent
            source: root.slide.backdropUrl || ""
            fadeDuration: root.running ? 600 : 0
            decodeWidth: Math.min(1280, Math.max(640, Math.ceil(root.width * Math.min(2, Math.max(1, Screen.devicePixelRatio)) / 20) * 20))
            opacity: root.controller.trailerOpacity > 0 ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 800 } }
        }
        NumberAnimation on scale {
            id: kenBurns
            from: 1.0
            to: 1.1
            duration: root.controller.look.intervalMs
            easing.type: Easing.OutCubic
            running: !root.phone
            paused: running && !root.running
        }
    }
    TrailerLayer { anchors.fill: parent; controller: root.controller; visible: shown && !root.phone }

    Connections {
        target: root.controller
        function onCurrentChanged() {
            if (!root.phone)
                kenBurns.restart()
        }
    }
    // Scrims in the overlay colour. The side one is darkest at the start,
    // behind the logo and the texts: at the right in a right-to-left layout.
    Rectangle {
        id: sideScrim
        objectName: "tovrinSideScrim"
        readonly property bool mirrored: LayoutMirroring.enabled
        function at(position) { return mirrored ? 1 - position : position }
        anchors.fill: parent
        visible: !root.phone && root.k > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: sideScrim.at(0.0); color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.78 * root.k) }
            GradientStop { position: sideScrim.at(0.46); color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.46 * root.k) }
            GradientStop { position: sideScrim.at(1.0); color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.06 * root.k) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: !root.phone && root.k > 0
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.12 * root.k) }
            GradientStop { position: 0.48; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.28 * root.k) }
            GradientStop { position: 1.0; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.78 * root.k) }
        }
    }
    Rectangle {
        objectName: "mediaBarFocusFrame"
        anchors.fill: parent
        anchors.topMargin: root.contentTop
        color: "transparent"
        border.width: root.focused ? 3 : 0
        border.color: Theme.colors.accent
    }

    SlideCrossFade {
        readonly property real d: Math.max(58, Math.min(112, 0.18 * root.height))
        anchors.left: parent.left
        anchors.leftMargin: root.phone ? (root.width - width) / 2 : 50
        y: root.phone ? Math.max(8, Math.min(0.56 * root.height, 0.5 * root.height - d / 2)) : Math.max(root.contentTop + 8, 0.22 * root.height)
        width: root.phone ? Math.max(190, Math.min(380, 0.7 * root.width)) : Math.max(220, Math.min(640, 0.45 * root.width))
        height: root.phone ? d : Math.max(90, Math.min(300, 0.35 * root.height))
        slide: root.slide
        animate: root.running
        delegate: SlideLogo {
            readonly property var slide: parent ? parent.slide : ({})
            logoUrl: slide.logoUrl || ""
            title: slide.name || ""
            phone: root.phone
            shadow: true
            horizontalAlignment: root.phone ? Image.AlignHCenter : Image.AlignLeft
        }
    }

    SlideCrossFade {
        id: textBlock
        anchors.left: parent.left
        anchors.leftMargin: root.phone ? 20 : 50
        width: root.phone ? root.width - 40 : root.contentWidth
        height: measure.implicitHeight
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.phone ? 24 : 20
        slide: root.slide
        duration: 320
        animate: root.running
        delegate: content
        Loader { id: measure; visible: false; width: textBlock.width; sourceComponent: content; property var slide: root.slide }
    }

    Component {
        id: content
        Column {
            readonly property var slide: parent ? parent.slide : ({})
            readonly property var ratings: slide.id ? root.controller.slideInfo.ratingsFor(slide.id) : ({})
            readonly property bool hasRatings: Object.keys(ratings).length > 0 || slide.communityRating >= 0 || slide.criticRating >= 0
            width: parent ? parent.width : 0
            spacing: 0
            MetadataRow { width: parent.width; slide: parent.slide }
            Item { width: 1; height: parent.hasRatings ? 6 : 0 }
            RatingsRow {
                anchors.left: parent.left
                visible: parent.hasRatings
                ratings: parent.ratings
                communityRating: parent.slide.communityRating >= 0 ? parent.slide.communityRating : undefined
                criticRating: parent.slide.criticRating >= 0 ? parent.slide.criticRating : undefined
            }
            Item { width: 1; height: !root.phone && (parent.slide.overview || "").length > 0 ? 10 : 0 }
            SlideText {
                objectName: "mediaBarOverview"
                visible: !root.phone && text.length > 0
                width: parent.width
                text: parent.slide.overview || ""
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.38
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.88)
                font.pixelSize: Theme.text.bodyMedium.size || 14
            }
            Item { width: 1; height: 14 }
            Row {
                anchors.left: parent.left
                visible: !root.tv
                spacing: 10
                Rectangle {
                    objectName: "mediaBarPlay"
                    width: playRow.implicitWidth + (root.phone ? 28 : 36)
                    height: playRow.implicitHeight + (root.phone ? 14 : 20)
                    radius: Theme.radius(8)
                    color: Theme.colors.buttonFocused
                    Accessible.role: Accessible.Button
                    Accessible.name: playLabel.text
                    Row {
                        id: playRow
                        anchors.centerIn: parent
                        spacing: 4
                        Text { text: "\u25B6"; textFormat: Text.PlainText; color: Theme.colors.onButtonFocused; font.pixelSize: root.phone ? 16 : 20; anchors.verticalCenter: parent.verticalCenter }
                        Text { id: playLabel; text: L10n.tr.play; textFormat: Text.PlainText; color: Theme.colors.onButtonFocused; font.pixelSize: root.phone ? 14 : 17; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter }
                    }
                    TapHandler { onTapped: root.controller.play() }
                }
                Rectangle {
                    objectName: "mediaBarInfo"
                    width: root.phone ? 36 : 46
                    height: width
                    radius: width / 2
                    color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.18)
                    border.width: 1.5
                    border.color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.7)
                    Accessible.role: Accessible.Button
                    Accessible.name: parent.parent.slide.name || ""
                    Text { anchors.centerIn: parent; text: "i"; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: root.phone ? 18 : 22; font.weight: Font.Bold }
                    TapHandler { onTapped: root.controller.open() }
                }
            }
        }
    }

    GalleryDots {
        visible: root.count >= 2
        anchors.right: root.phone ? undefined : parent.right
        anchors.rightMargin: 20
        anchors.horizontalCenter: root.phone ? parent.horizontalCenter : undefined
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.phone ? 14 : 24
        controller: root.controller
        running: root.running
        limit: 1000
        wide: 9
        narrow: 7
        dim: 0.45
        spacing: 10
    }

    NavArrow {
        objectName: "mediaBarPrevious"
        visible: root.count >= 2 && !root.phone && !root.controller.look.leftSidebar
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        next: false
        enabledAction: root.controller.currentIndex > 0
        running: root.running
        onActivated: root.controller.previous()
    }
    NavArrow {
        objectName: "mediaBarNext"
        visible: root.count >= 2 && !root.phone
        anchors.right: parent.right
        anchors.rightMargin: 44
        anchors.verticalCenter: parent.verticalCenter
        running: root.running
        onActivated: root.controller.goToPage((root.controller.currentIndex + 1) % root.count)
    }

    TapHandler {
        onTapped: root.controller.open()
        onLongPressed: root.controller.play()
    }
}
