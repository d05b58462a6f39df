import QtQuick
import QtQuick.Window
import TarvoTV

// Artwork (a poster, thumbnail, backdrop, logo or photo) from a server
// address or a downloaded file, through the artwork pipeline: decoded at a
// bound that follows this item's size, never enlarged, without fades. Shows
// `placeholder` while a network image loads and `errorView` when it fails.
// With a corner radius, cropped artwork comes from the pipeline with its
// corners already cut round. RoundedArtwork draws it, blending only the
// corners; the software renderer, which draws no custom geometry, shows the
// Image itself.
// A new address for the same subject (the same source at another size, or
// what the owner names one subject) loads behind the picture on show, which
// stays until the next one is ready or has failed.
Item {
    id: root
    property string source
    // False: nothing is loaded (an empty layer).
    property bool active: true
    property int priority: ArtworkSource.Normal
    property int boundMode: ArtworkSource.Layout
    property int decodeWidth: 0
    property real sourceAspectRatio: 0
    property real decodeScale: 1
    property int minDecodeWidth: 64
    property int maxDecodeWidth: 1920
    // The size this item settles at while its size is animated: the artwork
    // is asked for at that size once, not at every frame's size.
    property real settledWidth: width
    property real settledHeight: height
    // What the picture shows (empty: the source): a new source of the same
    // subject keeps the picture on show until the next one is ready.
    property string subject
    // The request carries the signed-in session's credentials (its own server only).
    property bool authorization: false
    // The image the user waits to see on its own (a photo in the viewer):
    // decoded at the interface's priority instead of behind the frames, and
    // handed to the image once decoded, so that nothing is drawn meanwhile.
    property bool foreground: false
    // A Gaussian blur computed once on the decode worker (its own cache entry).
    property int blurSigma: 0
    property int fillMode: Image.PreserveAspectCrop
    // Rounds cropped artwork (centred crops only).
    property real cornerRadius: 0
    // Rounded artwork grown about its middle inside its box, the corners
    // kept round (1: as it is).
    property real zoom: 1
    // Nothing above this item scales it or places it between pixels (the
    // owner knows): rounded artwork decoded at the box's size is drawn
    // texel for pixel, without smoothing.
    property bool unscaled: false
    readonly property bool cornersApart: cornerRadius > 0 && fillMode === Image.PreserveAspectCrop
                                         && GraphicsInfo.api !== GraphicsInfo.Software
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    property Component placeholder: null
    property Component errorView: null
    readonly property int status: root.shown.status
    readonly property alias decodedWidth: art.boundWidth
    // The image, or its error view, was shown for the first time since the
    // source changed.
    signal loaded()

    ArtworkSource {
        id: art
        source: root.source
        displayWidth: root.settledWidth
        displayHeight: root.settledHeight
        devicePixelRatio: root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1
        boundMode: root.boundMode
        decodeWidth: root.decodeWidth
        sourceAspectRatio: root.sourceAspectRatio
        scale: root.decodeScale
        minWidth: root.minDecodeWidth
        maxWidth: root.maxDecodeWidth
        priority: root.priority
        authorization: root.authorization
        foreground: root.foreground
        blurSigma: root.blurSigma
        cornerRadius: root.fillMode === Image.PreserveAspectCrop ? root.cornerRadius : 0
        active: root.active
        onUrlChanged: root.request()
    }
    // Another subject: the picture loading behind comes forward at once
    // (nothing of the subject before stays on show).
    onSubjectChanged: {
        if (root.next === null)
            return
        root.bringForward()
        root.shown.subject = root.subjectNow()
    }
    function subjectNow() { return root.subject.length > 0 ? root.subject : root.source }

    // The picture on show, and the one that loads behind it (null when none
    // does). The second image is made the first time one is needed.
    property ArtworkLayer shown: image
    property ArtworkLayer next: null
    property ArtworkLayer spare: null
    // Called when the address moved (none while inactive or without a source).
    function request() {
        const url = art.url
        const subject = root.subjectNow()
        if (root.next !== null) {
            if (root.next.address === url)
                return
            root.next.address = ""
            root.next = null
        }
        if (root.shown.address === url)
            return
        if (url.length > 0 && root.shown.status === Image.Ready && root.shown.subject === subject) {
            if (root.spare === null)
                root.spare = layerComponent.createObject(root, { objectName: "artworkImage" })
            const behind = root.spare === root.shown ? image : root.spare
            behind.subject = subject
            behind.boxWidth = art.displayWidth
            behind.boxHeight = art.displayHeight
            behind.address = url
            root.next = behind
            return
        }
        root.shown.subject = subject
        root.shown.boxWidth = art.displayWidth
        root.shown.boxHeight = art.displayHeight
        root.shown.address = url
    }
    // The picture behind is ready or failed (or its subject is no longer the
    // one on show): it goes in front, the one before it is let go.
    function bringForward() {
        const before = root.shown
        root.shown = root.next
        root.next = null
        before.address = ""
        if (root.shown.status === Image.Ready || root.shown.status === Image.Error)
            Qt.callLater(root.loaded)
    }
    Component.onCompleted: request()

    component ArtworkLayer: Image {
        id: layer
        property string address
        property string subject
        // The box whose corners the pipeline cut into this picture.
        property real boxWidth
        property real boxHeight
        anchors.fill: parent
        // The pipeline keeps the decoded image; Qt keeps no second copy.
        cache: false
        asynchronous: true
        source: address
        fillMode: root.fillMode
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        z: 0
        visible: root.shown === layer && status === Image.Ready
        // Drawn through RoundedArtwork, which reads its texture.
        opacity: root.cornersApart ? 0 : 1
        onStatusChanged: {
            if (status !== Image.Ready && status !== Image.Error)
                return
            // A foreground picture is drawn now, not after the platform's delay.
            if (status === Image.Ready)
                art.drawArrived(layer)
            if (root.next === layer)
                root.bringForward()
            else if (root.shown === layer)
                Qt.callLater(root.loaded)
        }
    }
    Component {
        id: layerComponent
        ArtworkLayer {}
    }
    ArtworkLayer {
        id: image
        objectName: "artworkImage"
    }
    Loader {
        anchors.fill: parent
        z: 1
        active: root.cornersApart && root.shown.status === Image.Ready
        sourceComponent: RoundedArtwork {
            objectName: "roundedArtwork"
            readonly property ArtworkLayer picture: root.shown
            readonly property real imageAspect: picture.implicitHeight > 0 ? picture.implicitWidth / picture.implicitHeight : 1
            readonly property real boxAspect: height > 0 ? width / height : 1
            // The box the pipeline cut the picture's corners for (this box
            // unless the picture was asked for at the settled size, or is
            // kept while the next one loads).
            readonly property real cutAspect: picture.boxHeight > 0 ? picture.boxWidth / picture.boxHeight : boxAspect
            // The centred part of the image inside its cut corners...
            readonly property rect cutPart: imageAspect > cutAspect
                ? Qt.rect((1 - cutAspect / imageAspect) / 2, 0, cutAspect / imageAspect, 1)
                : Qt.rect(0, (1 - imageAspect / cutAspect) / 2, 1, imageAspect / cutAspect)
            source: picture
            // ... and the centred part of that which a crop to this box shows
            // (all of it when the box is the one the corners were cut for).
            sourceRect: cutAspect > boxAspect
                ? Qt.rect(cutPart.x + cutPart.width * (1 - boxAspect / cutAspect) / 2, cutPart.y,
                          cutPart.width * boxAspect / cutAspect, cutPart.height)
                : Qt.rect(cutPart.x, cutPart.y + cutPart.height * (1 - cutAspect / boxAspect) / 2,
                          cutPart.width, cutPart.height * cutAspect / boxAspect)
            // A pixel more than the corners cut into the image (whole pixels
            // of the box), so that no cut pixel is drawn without blending.
            radius: root.cornerRadius + 1
            zoom: root.zoom
            unscaled: root.unscaled
            // A picture cut for a box of another shape (asked for at the
            // size this item settles at, or kept while the next one loads)
            // has its round corners outside the shown part.
            cutCorners: Math.abs(cutAspect - boxAspect) * height > 0.5
        }
    }
    // The placeholder while a network image loads, or the error view; one
    // loader for both, as they never show together. Without a component it
    // holds no item; its `active` is not bound to the component, as the
    // loader announces its component again once it made the item.
    Loader {
        anchors.fill: parent
        z: 1
        // An empty source counts as a failed image.
        readonly property bool failed: root.shown.status === Image.Error || root.source.length === 0
        readonly property bool waiting: !art.local && root.source.length > 0
                                        && (root.shown.status === Image.Loading || root.shown.status === Image.Null)
        sourceComponent: !root.active ? null : failed ? root.errorView : waiting ? root.placeholder : null
    }
}
