import QtQuick
import TarvoTV
import TarvoTV.Design

// A miniature in its card: the skeleton (a 320-wide canvas, 320 / aspect
// high) scaled to fit while no preview items exist, then the live miniature
// laid out at the design canvas of the form factor and scaled as a whole by
// one transform, so its layout never depends on the card. Both sit centred
// in a box of the design canvas's aspect. Nothing in it takes input.
Item {
    id: frame
    // The option the card stands for.
    property var value
    // The previews' items (SetupPreviewData); null: the skeleton only.
    property QtObject previews: null
    property Component skeleton
    // Made with `items` (a non-empty list of setup_preview item maps).
    property Component live
    property real fallbackAspect: 1.6

    readonly property bool tv: NavigationChrome.isTV
    readonly property bool phone: NavigationChrome.isPhone && !tv
    readonly property size design: SetupPreviewRules.designSize(tv, phone)
    readonly property var items: previews ? previews.items : []
    readonly property bool isLive: items.length > 0

    anchors.fill: parent
    enabled: false
    activeFocusOnTab: false
    Accessible.ignored: true

    Item {
        id: box
        objectName: "setupPreviewBox"
        readonly property real aspect: frame.design.width / frame.design.height
        width: Math.min(parent.width, parent.height * aspect)
        height: width / aspect
        anchors.centerIn: parent

        Loader {
            id: skeletonLoader
            objectName: "setupPreviewSkeleton"
            // A skeleton holds shapes only: right to left it is drawn
            // flipped as a whole, its own layout kept left to right.
            readonly property bool flipped: frame.LayoutMirroring.enabled
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            transform: Scale { xScale: skeletonLoader.flipped ? -1 : 1; origin.x: skeletonLoader.width / 2 }
            width: 320
            height: 320 / frame.fallbackAspect
            anchors.centerIn: parent
            scale: Math.min(box.width / width, box.height / height)
            active: !frame.isLive
            visible: active
            sourceComponent: frame.skeleton
        }
        Rectangle {
            id: screen
            objectName: "setupPreviewScreen"
            visible: frame.isLive
            width: frame.design.width
            height: frame.design.height
            transformOrigin: Item.TopLeft
            scale: box.width / frame.design.width
            color: Theme.colors.background
            clip: true
            Loader {
                id: liveLoader
                objectName: "setupPreviewLive"
                anchors.fill: parent
                active: frame.isLive
                sourceComponent: frame.live
                onLoaded: item.items = Qt.binding(() => frame.items)
            }
        }
    }
}
