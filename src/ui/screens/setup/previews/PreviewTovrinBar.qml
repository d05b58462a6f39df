import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The tovrin (cinematic) media bar of a miniature: the backdrop under two
// overlay gradients, the logo, the metadata and overview, on a desktop the
// play and info buttons, and the dots; on a phone its compact, centred
// layout over a light scrim.
Item {
    id: root
    property var items: []
    property var look: ({})
    property bool tv: false
    property bool phone: false
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property real o: look.overlayOpacity !== undefined ? look.overlayOpacity : 0.5
    readonly property color overlay: look.overlayColor || "gray"
    function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)) }

    PreviewArtwork { anchors.fill: parent; source: root.first ? root.first.backdrop : "" }
    // Darkest at the start, behind the logo and texts: at the right in a
    // right-to-left layout.
    Rectangle {
        id: sideScrim
        readonly property bool mirrored: LayoutMirroring.enabled
        function at(position) { return mirrored ? 1 - position : position }
        anchors.fill: parent
        visible: !root.phone
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: sideScrim.at(0); color: Theme.withOpacity(root.overlay, 0.78 * root.o) }
            GradientStop { position: sideScrim.at(0.46); color: Theme.withOpacity(root.overlay, 0.46 * root.o) }
            GradientStop { position: sideScrim.at(1); color: Theme.withOpacity(root.overlay, 0.06 * root.o) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: !root.phone
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(root.overlay, 0.12 * root.o) }
            GradientStop { position: 0.48; color: Theme.withOpacity(root.overlay, 0.28 * root.o) }
            GradientStop { position: 1; color: Theme.withOpacity(root.overlay, 0.78 * root.o) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.phone
        color: Theme.withOpacity(Theme.colors.scrim, 0.26)
    }

    // TV and desktop.
    PreviewLogoOrTitle {
        objectName: "setupPreviewTovrinLogo"
        visible: !root.phone
        anchors.left: parent.left; anchors.leftMargin: 50; y: root.height * 0.22
        width: root.clamp(root.width * 0.45, 220, 640)
        height: root.clamp(root.height * 0.35, 90, 300)
        item: root.first
        fontSize: 30
    }
    Column {
        visible: !root.phone
        anchors.left: parent.left; anchors.leftMargin: 50
        anchors.bottom: parent.bottom; anchors.bottomMargin: 20
        width: root.clamp(root.width * 0.42, 280, 560)
        spacing: 10
        PreviewMetaWrap { width: parent.width; item: root.first }
        Text {
            width: parent.width
            visible: text.length > 0
            text: root.first ? root.first.overview : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            lineHeight: 1.38
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.88)
        }
        Row {
            visible: !root.tv
            topPadding: 4
            spacing: 10
            PreviewTovrinPlay { compact: false }
            PreviewTovrinInfo { diameter: 46; iconSize: 22 }
        }
    }
    PreviewDots {
        visible: !root.phone
        anchors.right: parent.right; anchors.rightMargin: 20
        anchors.bottom: parent.bottom; anchors.bottomMargin: 24
        activeSize: 9; size: 7; inactiveOpacity: 0.45; gap: 5
    }

    // A phone's compact layout.
    PreviewLogoOrTitle {
        visible: root.phone
        width: root.clamp(root.width * 0.7, 190, 380)
        height: root.clamp(root.height * 0.18, 58, 112)
        x: (root.width - width) / 2
        y: (root.height - height) / 2 * 0.9
        item: root.first
        fontSize: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    Column {
        visible: root.phone
        x: 20
        width: parent.width - 40
        anchors.bottom: parent.bottom; anchors.bottomMargin: 24
        spacing: 14
        PreviewMetaWrap { anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(implicitWidth, parent.width); item: root.first }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            PreviewTovrinPlay { compact: true }
            PreviewTovrinInfo { diameter: 36; iconSize: 18 }
        }
    }
    PreviewDots {
        visible: root.phone
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom; anchors.bottomMargin: 14
        activeSize: 9; size: 7; inactiveOpacity: 0.45; gap: 5
    }

    component PreviewTovrinPlay: Rectangle {
        property bool compact: false
        width: playRow.width + 2 * (compact ? 14 : 18)
        height: playRow.height + 2 * (compact ? 7 : 10)
        radius: Theme.radius(8)
        color: Theme.colors.buttonFocused
        Row {
            id: playRow
            anchors.centerIn: parent
            spacing: 4
            SfSymbol { icon: "play_arrow"; size: parent.parent.compact ? 20 : 24; color: Theme.colors.onButtonFocused; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.tr.play
                textFormat: Text.PlainText
                font.pixelSize: parent.parent.compact ? 14 : 17
                font.weight: Font.Bold
                color: Theme.colors.onButtonFocused
            }
        }
    }
    component PreviewTovrinInfo: Rectangle {
        property real diameter: 46
        property real iconSize: 22
        width: diameter; height: diameter
        radius: diameter / 2
        color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
        border.width: 1.5
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        SfSymbol { anchors.centerIn: parent; icon: "info_outline"; size: parent.iconSize; color: Theme.colors.onSurface }
    }
}
