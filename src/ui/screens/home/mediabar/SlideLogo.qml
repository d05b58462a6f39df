import QtQuick
import TarvoTV
import TarvoTV.Design

// A slide's logo, or its title (on the slides' text shadow) where it has no
// logo or the logo fails to load. With `shadow`, the logo stands on a soft shadow of its own shape.
Item {
    id: root
    property string logoUrl
    property string title
    property bool phone: false
    property int horizontalAlignment: Image.AlignLeft
    property bool shadow: false
    readonly property bool logoShown: logoUrl.length > 0 && logo.status !== Image.Error
    // A right-to-left layout puts a logo meant for the start at the right.
    readonly property int shownAlignment: horizontalAlignment === Image.AlignLeft && LayoutMirroring.enabled ? Image.AlignRight
                                          : horizontalAlignment

    SlideText {
        objectName: "mediaBarTitle"
        anchors.fill: parent
        visible: !root.logoShown
        text: root.title
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: root.horizontalAlignment === Image.AlignHCenter ? Text.AlignHCenter : Text.AlignLeft
        color: Theme.colors.onSurface
        font.pixelSize: root.phone ? (Theme.text.titleLarge.size || 22) : (Theme.text.headlineMedium.size || 28)
        font.weight: Font.ExtraBold
        lineHeight: 1.05
    }
    SoftShadow {
        objectName: "mediaBarLogoShadow"
        anchors.fill: parent
        visible: root.shadow && root.logoShown && logo.status === Image.Ready
        source: visible ? logo : null
        color: Theme.withOpacity(Theme.colors.scrim, 0.4)
        sigma: 3
        offsetY: 2
    }
    ArtworkImage {
        id: logo
        objectName: "mediaBarLogo"
        anchors.fill: parent
        visible: root.logoShown
        source: root.logoUrl
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: root.shownAlignment
        priority: ArtworkSource.High
    }
}
