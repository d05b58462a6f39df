import QtQuick
import QtQuick.Window
import TarvoTV.Design

Window {
    id: win
    width: 1600
    height: 1000
    visible: true
    color: Theme.colors.background
    title: "Design gallery - " + Theme.displayName

    Item {
        id: backdropLayer
        anchors.fill: parent
        GlassBackdrop { anchors.fill: parent; visible: Theme.isGlass }
        AmbientBackground {
            visible: !Theme.isGlass
            x: 0; y: 0; width: parent.width; height: 420
            image: "qrc:/TarvoTV/DesignGallery/Gallery.qml"
        }
        Rectangle { x: 980; y: 40; width: 240; height: 240; radius: 120; color: Theme.colors.accent; opacity: 0.8 }
        Rectangle { x: 1250; y: 220; width: 200; height: 160; color: "#E0A030" }
    }

    BackdropGroup {
        anchors.fill: parent
        source: backdropLayer

        Column {
            x: 32; y: 24
            spacing: 18
            width: parent.width - 64

            Row {
                spacing: 24
                TarvoBrand { brandHeight: 48 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: Theme.displayName + "  (" + Theme.id + ", idiom " + Theme.idiom + ", tier " + Theme.glassTier + ")"
                    color: Theme.text.titleLarge.color
                    font.pixelSize: Theme.text.titleLarge.size
                    font.weight: Theme.text.titleLarge.weight
                }
            }

            Row {
                spacing: 20
                SlidingPillTabs {
                    id: tabs
                    width: 520
                    labels: ["Overview", "Episodes", "Extras", "Cast", "Related"]
                    selectedIndex: 1
                    focus: true
                    onChangeRequested: index => selectedIndex = index
                }
                Repeater {
                    model: ["home", "search", "favorite", "settings", "play_arrow", "live_tv", "download_for_offline", "lock"]
                    AdaptiveIcon { icon: modelData; size: 28; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
                }
                Repeater {
                    model: ["home", "settings", "lock", "favorite"]
                    SfSymbol { icon: modelData; size: 28; color: Theme.colors.accent; anchors.verticalCenter: parent.verticalCenter }
                }
            }

            Row {
                spacing: 20
                GlassSurface {
                    width: 260; height: 150
                    radius: 16
                    padding: 16
                    Column {
                        spacing: 6
                        Text { text: "GlassSurface"; color: Theme.colors.onSurface; font.pixelSize: 16; font.weight: Font.DemiBold }
                        Text { text: "follows the theme"; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 13 }
                    }
                }
                Repeater {
                    model: ["solid", "sheen", "frost"]
                    GlassPane {
                        width: 180; height: 150
                        tier: modelData
                        radius: 18
                        color: Theme.colors.surface
                        shadow: true
                        padding: 14
                        Text { textFormat: Text.PlainText; text: "glassPane " + modelData; color: "white"; font.pixelSize: 14 }
                    }
                }
                PixelBorder {
                    width: 180; height: 150
                    fillColor: Theme.colors.surface
                    borderColor: Theme.borders.cardBorder.none ? "#566C86" : Theme.borders.cardBorder.color
                    borderWidth: 3
                    Text { x: parent.insetLeft + 6; y: parent.insetTop + 6; text: "pixel frame"; color: Theme.colors.onSurface }
                }
                Column {
                    spacing: 10
                    StatusBannerPill {
                        width: 360
                        icon: "sync_problem"
                        accentColor: Theme.semantic.statusPending
                        title: "Server unreachable"
                        subtitle: "Showing downloaded items"
                        AdaptiveDialogAction { text: "Retry"; backgroundColor: Theme.colors.buttonNormal }
                    }
                    Row {
                        spacing: 8
                        AdaptiveDialogAction { text: "Cancel" }
                        AdaptiveDialogAction { text: "Delete"; isDestructive: true; backgroundColor: Theme.semantic.statusError; focusRingColor: "white" }
                    }
                    AdaptiveSlider { width: 300; rawValue: 0.4; label: "40 %" }
                }
            }

            Row {
                spacing: 12
                Repeater {
                    model: 8
                    Rectangle {
                        width: 52; height: 30
                        radius: Theme.radius(8)
                        color: Theme.navColorForSlot(index) || Theme.colors.buttonNormal
                        border.color: Theme.borders.chipBorder.color
                        border.width: Theme.borders.chipBorder.width
                        Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: index; color: Theme.readableOnFocusFill(parent.color) }
                    }
                }
                Repeater {
                    model: ["statusAvailable", "statusRequested", "statusPending", "statusDownloading", "statusError"]
                    Rectangle { width: 30; height: 30; radius: 15; color: Theme.semantic[modelData] }
                }
                Rectangle {
                    width: 150; height: 30; radius: Theme.radius(Theme.borders.cardRadius.value)
                    color: Theme.colors.cardFill
                    border.color: Theme.borders.focusBorder.color
                    border.width: Theme.borders.focusBorder.width
                    BoxShadow {
                        anchors.fill: parent; z: -1
                        visible: Theme.borders.focusGlow.length > 0
                        color: visible ? Theme.borders.focusGlow[0].color : "transparent"
                        blurRadius: visible ? Theme.borders.focusGlow[0].blurRadius : 0
                        offsetX: visible ? Theme.borders.focusGlow[0].offsetX : 0
                        offsetY: visible ? Theme.borders.focusGlow[0].offsetY : 0
                        radius: parent.radius
                    }
                    Text { anchors.centerIn: parent; text: "focused card"; color: Theme.colors.onSurface }
                }
            }

            // A busy picture with a blurred panel over it, and a shape on its soft shadow.
            Item {
                width: 640; height: 200
                Grid {
                    id: busyPicture
                    anchors.fill: parent
                    columns: 16
                    Repeater {
                        model: 80
                        Rectangle {
                            width: 40; height: 40
                            color: Qt.hsla((index * 0.137) % 1, 0.7, index % 2 ? 0.55 : 0.3, 1)
                            Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: index; color: "white"; font.pixelSize: 16 }
                        }
                    }
                }
                BackdropBlur {
                    x: 320; y: 100; width: 300; height: 84
                    backdrop: busyPicture
                    sigma: 18
                    radius: Theme.radius(16)
                }
                SoftShadow {
                    x: shaped.x; y: shaped.y; width: shaped.width; height: shaped.height
                    source: shaped
                    color: "#CC000000"
                    sigma: 3
                    offsetY: 2
                }
                Text {
                    id: shaped
                    x: 24; y: 24
                    text: "LOGO"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 56
                    font.weight: Font.Black
                }
            }

            SkeletonHomeRow { width: parent.width; cardWidth: 150; imageHeight: 200; spacing: 16; leftPadding: 0; count: 12 }

            Row {
                spacing: 20
                SkeletonLibraryGrid { width: 640; height: 300; cardWidth: 110; itemCount: 10 }
                Rectangle {
                    width: 420; height: 300; color: Theme.colors.background; clip: true
                    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
                    DetailScreenSkeleton { anchors.fill: parent; style: "modern" }
                }
                Rectangle {
                    width: 420; height: 300; color: Theme.colors.background; clip: true
                    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
                    DetailScreenSkeleton { anchors.fill: parent; style: "minimalist" }
                }
            }
        }
    }
}
