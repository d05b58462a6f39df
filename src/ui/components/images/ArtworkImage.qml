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
    // The request carries the signed-in session's credentials (its own server only).
    property bool authorization: false
    // A Gaussian blur computed once on the decode worker (its own cache entry).
    property int blurSigma: 0
    property int fillMode: Image.PreserveAspectCrop
    // Rounds cropped artwork (centred crops only).
    property real cornerRadius: 0
    // Rounded artwork grown about its middle inside its box, the corners
    // kept round (1: as it is).
    property real zoom: 1
    readonly property bool cornersApart: cornerRadius > 0 && fillMode === Image.PreserveAspectCrop
                                         && GraphicsInfo.api !== GraphicsInfo.Software
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    property Component placeholder: null
    property Component errorView: null
    readonly property int status: image.status
    readonly property alias decodedWidth: art.boundWidth
    // The image, or its error view, was shown for the first time since the
    // source changed.
    signal loaded()

    ArtworkSource {
        id: art
        source: root.source
        displayWidth: root.width
        displayHeight: root.height
        devicePixelRatio: root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1
        boundMode: root.boundMode
        decodeWidth: root.decodeWidth
        sourceAspectRatio: root.sourceAspectRatio
        scale: root.decodeScale
        minWidth: root.minDecodeWidth
        maxWidth: root.maxDecodeWidth
        priority: root.priority
        authorization: root.authorization
        blurSigma: root.blurSigma
        cornerRadius: root.fillMode === Image.PreserveAspectCrop ? root.cornerRadius : 0
    }
    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        // The pipeline keeps the decoded image; Qt keeps no second copy.
        cache: false
        asynchronous: true
        source: root.active && root.source.length > 0 ? art.url : ""
        fillMode: root.fillMode
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        visible: status === Image.Ready
        // Drawn through RoundedArtwork, which reads its texture.
        opacity: root.cornersApart ? 0 : 1
        onStatusChanged: if (status === Image.Ready || status === Image.Error) Qt.callLater(root.loaded)
    }
    Loader {
        anchors.fill: parent
        active: root.cornersApart && image.status === Image.Ready
        sourceComponent: RoundedArtwork {
            objectName: "roundedArtwork"
            readonly property real imageAspect: image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 1
            readonly property real boxAspect: height > 0 ? width / height : 1
            source: image
            // The centred part of the image that a crop to this box shows.
            sourceRect: imageAspect > boxAspect
                ? Qt.rect((1 - boxAspect / imageAspect) / 2, 0, boxAspect / imageAspect, 1)
                : Qt.rect(0, (1 - imageAspect / boxAspect) / 2, 1, imageAspect / boxAspect)
            // A pixel more than the corners cut into the image (whole pixels
            // of the box), so that no cut pixel is drawn without blending.
            radius: root.cornerRadius + 1
            zoom: root.zoom
        }
    }
    // The placeholder while a network image loads, or the error view; one
    // loader for both, as they never show together. Without a component it
    // holds no item; its `active` is not bound to the component, as the
    // loader announces its component again once it made the item.
    Loader {
        anchors.fill: parent
        // An empty source counts as a failed image.
        readonly property bool failed: image.status === Image.Error || root.source.length === 0
        readonly property bool waiting: !art.local && root.source.length > 0
                                        && (image.status === Image.Loading || image.status === Image.Null)
        sourceComponent: !root.active ? null : failed ? root.errorView : waiting ? root.placeholder : null
    }
}
