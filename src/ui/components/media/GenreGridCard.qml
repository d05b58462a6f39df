import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The tile of one genre: its artwork under a dark gradient with the name and
// item count; focusable, hoverable, with a context-menu gesture.
FocusScope {
    id: root
    property string name
    property int itemCount: 0
    property string imageUrl
    property string backdropUrl
    property var tapAction: null
    property var longPressAction: null
    // function(bool hovered); absent on compact layouts.
    property var hoverAction: null
    property bool musicStyle: false
    property bool focusExpansion: true
    property real uiScale: 1
    // A hover counts while the pointer is the input in use: a tile the keys
    // scroll under a resting pointer is not lit beside the focused one.
    readonly property bool highlighted: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)
    readonly property string artwork: imageUrl.length > 0 ? imageUrl : backdropUrl
    readonly property real cornerRadius: Theme.radius(Theme.borders.cardRadius.value)

    activeFocusOnTab: true
    scale: highlighted && focusExpansion ? 1.05 : 1
    Behavior on scale { NumberAnimation { duration: 150 } }

    function activate() {
        if (typeof tapAction !== "function")
            return false
        tapAction()
        return true
    }

    // Select taps on its release; held 500 ms, or the context-menu key, is the long press.
    KeyPress {
        id: keys
        select: typeof root.tapAction === "function"
        holdIsLongPress: true
        contextMenuIsLongPress: typeof root.longPressAction === "function"
        onTapped: root.tapAction()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    onActiveFocusChanged: if (!activeFocus) keys.cancel()
    Keys.onPressed: event => { event.accepted = keys.handleKey(event.key, DpadKeys.phaseOf(event, false)) }
    Keys.onReleased: event => { event.accepted = keys.handleKey(event.key, DpadKeys.phaseOf(event, true)) }

    // Glow and ring, 1 outside the tile; without focus shadows in the theme
    // the tile glows in the accent colour.
    Loader {
        anchors.fill: parent
        anchors.margins: -1
        active: root.highlighted
        sourceComponent: FocusGlowFrame {
            objectName: "genreGlow"
            shadows: Theme.borders.focusGlow.length > 0 ? Theme.borders.focusGlow
                     : [{ color: Qt.rgba(Theme.colors.accent.r, Theme.colors.accent.g, Theme.colors.accent.b, 145 / 255),
                          blurRadius: 14, spreadRadius: 1.2 }]
            radius: root.cornerRadius + 1
        }
    }
    Rectangle {
        id: tile
        anchors.fill: parent
        radius: root.cornerRadius
        clip: true
        color: Theme.withOpacity(Theme.colors.surface, 0.35)
        BoundedArtworkImage {
            anchors.fill: parent
            visible: root.artwork.length > 0
            source: root.artwork
            fillMode: Image.PreserveAspectCrop
            cornerRadius: root.cornerRadius
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 165 / 255) }
            }
        }
        Column {
            x: 12 * root.uiScale
            width: parent.width - 24 * root.uiScale
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8 * root.uiScale
            spacing: 2
            MarqueeText {
                width: parent.width
                height: implicitHeight
                text: root.name
                running: root.highlighted
                maxLines: 1
                dotSeparator: true
                color: Theme.colors.onSurface
                font.pixelSize: (root.musicStyle ? 15 : 16) * root.uiScale
                font.weight: Font.DemiBold
                horizontalAlignment: root.musicStyle ? Text.AlignHCenter : Text.AlignLeft
            }
            MarqueeText {
                visible: root.itemCount > 0
                width: parent.width
                height: implicitHeight
                text: L10n.tr.format("itemCountLabel", [root.itemCount])
                running: root.highlighted
                dotSeparator: true
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 178 / 255)
                font.pixelSize: 12 * root.uiScale
                horizontalAlignment: root.musicStyle ? Text.AlignHCenter : Text.AlignLeft
            }
        }
    }
    Rectangle {
        visible: root.highlighted
        anchors.fill: parent
        anchors.margins: -1
        radius: root.cornerRadius + 1
        color: "transparent"
        border.width: 2.4
        border.color: Theme.borders.focusBorder.color
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (typeof root.hoverAction === "function") root.hoverAction(hovered)
    }
    TapHandler {
        onTapped: root.activate()
        onLongPressed: if (typeof root.longPressAction === "function") root.longPressAction()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: if (typeof root.longPressAction === "function") root.longPressAction()
    }
}
