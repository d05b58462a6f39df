import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The gallery media bar of a miniature. TV and desktop: the first item's
// wide panel with its name, badges, overview and credits box beside four
// narrow numbered panels of the next items, over the first item's glow. A
// phone: a coverflow of posters with the name and metadata below.
Item {
    id: root
    property var items: []
    property bool tv: false
    property bool phone: false
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    readonly property color glow: first ? first.glow : "#FF4A5A78"

    // The glow behind everything: a radial gradient centred at (-0.2, 0.1)
    // of the box (at (0, -0.35) on a phone), its radius 1.1 (1) times the
    // shorter side.
    Shape {
        id: glowLayer
        objectName: "setupPreviewGalleryGlow"
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glowLayer.width * (root.phone ? 0.5 : 0.4)
                centerY: glowLayer.height * (root.phone ? 0.325 : 0.55)
                centerRadius: Math.min(glowLayer.width, glowLayer.height) * (root.phone ? 1.0 : 1.1)
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: Theme.withOpacity(root.glow, root.phone ? 0.4 : 0.42) }
                GradientStop { position: 0.45; color: Theme.withOpacity(root.glow, root.phone ? 0.12 : 0.14) }
                GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.background, 0) }
            }
            startX: 0
            startY: 0
            PathLine { x: glowLayer.width; y: 0 }
            PathLine { x: glowLayer.width; y: glowLayer.height }
            PathLine { x: 0; y: glowLayer.height }
            PathLine { x: 0; y: 0 }
        }
    }

    // TV and desktop: the panel strip.
    Item {
        id: strip
        visible: !root.phone
        x: 24; y: root.height * 0.09
        width: root.width - 48
        height: root.height * (1 - 0.09 - 0.03)
        clip: true
        readonly property real unit: (width - 5 * 6) / 20
        Row {
            height: parent.height
            Item {
                width: strip.unit * 16 + 6
                height: parent.height
                Rectangle {
                    objectName: "setupPreviewGalleryActive"
                    x: 3; y: 30
                    width: parent.width - 6
                    height: parent.height - 30
                    radius: 14
                    clip: true
                    color: "transparent"
                    PreviewArtwork { anchors.fill: parent; source: root.first ? root.first.backdrop : "" }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.scrim, 0.15) }
                            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.scrim, 0.95) }
                        }
                    }
                    Item {
                        anchors.left: parent.left; anchors.leftMargin: 28; y: 24
                        width: parent.width - 52
                        height: parent.height - 48
                        readonly property real part: (width - 28) / 5
                        Column {
                            objectName: "setupPreviewGalleryText"
                            width: parent.part * 3
                            anchors.left: parent.left
                            anchors.bottom: parent.bottom
                            spacing: 12
                            Text {
                                width: parent.width
                                text: root.first ? root.first.name.toUpperCase() : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                lineHeight: 1.02
                                font.pixelSize: 34
                                font.weight: Font.Black
                                font.letterSpacing: L10n.letterSpacingFor(text, 1)
                                color: Theme.colors.onSurface
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Badge { text: root.first ? root.first.runtime : "" }
                                Badge { text: root.first ? root.first.rating : ""; outlined: true }
                                Badge { text: root.first ? root.first.year : "" }
                                Repeater {
                                    model: root.first ? root.first.genres : []
                                    delegate: Badge { required property string modelData; text: modelData; tinted: true }
                                }
                            }
                            Text {
                                width: parent.width
                                visible: text.length > 0
                                topPadding: 2
                                text: root.first ? root.first.overview : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: root.tv ? 3 : 4
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                lineHeight: 1.45
                                font.pixelSize: 16
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                            }
                        }
                        Rectangle {
                            anchors.right: parent.right
                            width: parent.part * 2
                            height: credits.height + 36
                            anchors.bottom: parent.bottom
                            radius: 18
                            color: Theme.withOpacity(Theme.colors.scrim, 0.55)
                            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
                            Column {
                                id: credits
                                anchors.left: parent.left; anchors.leftMargin: 18; y: 18
                                width: parent.width - 36
                                spacing: 6
                                CreditLabel { text: L10n.tr.director }
                                CreditBar { width: 120 }
                                Item { width: 1; height: 8 }
                                CreditLabel { text: L10n.tr.starring }
                                CreditBar { width: 160 }
                                CreditBar { width: 140 }
                            }
                        }
                    }
                }
            }
            Repeater {
                model: 4
                delegate: Item {
                    id: idle
                    required property int index
                    readonly property var entry: SetupPreviewRules.itemAt(root.items, index + 1)
                    width: strip.unit + 6
                    height: strip.height
                    Text {
                        x: 3
                        width: parent.width - 6
                        height: 24
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: SetupPreviewRules.number(idle.index + 2)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.ExtraBold
                        font.letterSpacing: L10n.letterSpacingFor(text, 1.5)
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.85)
                    }
                    Rectangle {
                        x: 3; y: 30
                        width: parent.width - 6
                        height: parent.height - 30
                        radius: 14
                        clip: true
                        color: "transparent"
                        PreviewArtwork { anchors.fill: parent; opacity: 0.35; source: idle.entry ? idle.entry.backdrop : "" }
                        Rectangle { y: 24; anchors.horizontalCenter: parent.horizontalCenter; width: 2; height: 24; color: Theme.withOpacity(Theme.colors.accent, 0.7) }
                        Item {
                            y: 56
                            width: parent.width
                            height: parent.height - 112
                            Text {
                                anchors.centerIn: parent
                                width: parent.height
                                rotation: -90
                                horizontalAlignment: Text.AlignHCenter
                                text: idle.entry ? idle.entry.name.toUpperCase() : ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                font.letterSpacing: L10n.letterSpacingFor(text, 2)
                                color: Theme.colors.onSurface
                            }
                        }
                        Rectangle { y: parent.height - 48; anchors.horizontalCenter: parent.horizontalCenter; width: 2; height: 24; color: Theme.withOpacity(Theme.colors.accent, 0.7) }
                    }
                }
            }
        }
    }

    // A phone: the coverflow.
    Item {
        id: flow
        visible: root.phone
        anchors.fill: parent
        clip: true
        readonly property real cardWidth: root.width * 0.64
        Column {
            width: parent.width
            Item { width: 1; height: 16 }
            Item {
                id: cardRow
                width: parent.width
                height: root.height - 16 - info.height - 10 - coverDots.height - 8
                Row {
                    anchors.centerIn: parent
                    Cover { entry: SetupPreviewRules.itemAt(root.items, 1); side: true; cardWidth: flow.cardWidth }
                    Cover { entry: root.first; cardWidth: flow.cardWidth; glow: root.glow; z: 1 }
                    Cover { entry: SetupPreviewRules.itemAt(root.items, 2); side: true; cardWidth: flow.cardWidth }
                }
            }
            Column {
                id: info
                x: 24
                width: parent.width - 48
                topPadding: 4
                spacing: 6
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.first ? root.first.name.toUpperCase() : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 20
                    font.weight: Font.Black
                    font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
                    color: Theme.colors.onSurface
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.first ? root.first.metaLine : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
            }
            Item { width: 1; height: 10 }
            PreviewDots {
                id: coverDots
                anchors.horizontalCenter: parent.horizontalCenter
                activeSize: 18; size: 6; inactiveOpacity: 0.3; gap: 3; pillActive: true
            }
        }
    }

    component Badge: Rectangle {
        property alias text: badgeText.text
        property bool outlined: false
        property bool tinted: false
        visible: badgeText.text.length > 0
        width: badgeText.implicitWidth + 20
        height: badgeText.implicitHeight + 10
        radius: Theme.radius(8)
        color: tinted ? Theme.withOpacity(Theme.colors.accent, 0.22) : Theme.withOpacity(Theme.colors.scrim, 0.35)
        border.width: outlined ? 1 : 0
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
        Text {
            id: badgeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
    }
    component CreditLabel: Text {
        anchors.left: parent ? parent.left : undefined
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.ExtraBold
        font.letterSpacing: 1.4
        color: Theme.colors.accent
    }
    component CreditBar: Rectangle {
        anchors.left: parent ? parent.left : undefined
        height: 12
        radius: Theme.radius(6)
        color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
    }
    component Cover: Item {
        property var entry: ({})
        property bool side: false
        property real cardWidth: 200
        property color glow: "#FF4A5A78"
        width: cardWidth
        height: width * 1.5
        // The centre card's glow and its drop shadow.
        BoxShadow {
            visible: !parent.side
            anchors.fill: parent
            radius: 14
            color: Theme.withOpacity(parent.glow, 0.5)
            spreadRadius: 1.5
            blurRadius: 30
        }
        BoxShadow {
            visible: !parent.side
            anchors.fill: parent
            radius: 14
            color: Theme.withOpacity(Theme.colors.scrim, 0.55)
            offsetY: 16
            blurRadius: 22
        }
        Rectangle {
            anchors.fill: parent
            scale: parent.side ? 0.82 : 1
            opacity: parent.side ? 0.45 : 1
            radius: 14
            clip: true
            color: "transparent"
            border.width: parent.side ? 0 : 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
            PreviewArtwork { anchors.fill: parent; source: parent.parent.entry ? parent.parent.entry.poster : "" }
        }
    }
}
