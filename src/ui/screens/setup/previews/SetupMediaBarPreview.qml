import QtQuick
import TarvoTV
import TarvoTV.Design

// The media-bar step's miniature of one mode (value: "velkora", "tovrin",
// "bookshelf", "gallery", "banner", "quastel" or "off"): its skeleton on a
// 320 x 140 canvas, then the home screen with that bar from the preview
// items. An unknown mode gets the "off" skeleton and the velkora bar.
SetupPreviewFrame {
    id: preview
    readonly property string mode: value || ""
    // Read at each build: the media bar's overlay colour and opacity.
    property var look: ({ overlayColor: "gray", overlayOpacity: 0.5 })
    fallbackAspect: 16 / 7

    skeleton: Loader {
        sourceComponent: {
            switch (preview.mode) {
            case "velkora": return velkoraSkeleton
            case "tovrin": return tovrinSkeleton
            case "bookshelf": return bookshelfSkeleton
            case "gallery": return gallerySkeleton
            case "banner": return bannerSkeleton
            case "quastel": return quastelSkeleton
            }
            return offSkeleton
        }
    }
    live: Loader {
        id: bar
        property var items: []
        sourceComponent: {
            switch (preview.mode) {
            case "tovrin": return tovrinLive
            case "bookshelf": return bookshelfLive
            case "gallery": return galleryLive
            case "banner": return bannerLive
            case "quastel": return quastelLive
            case "off": return offLive
            }
            return velkoraLive
        }
        onLoaded: item.items = Qt.binding(() => bar.items)
    }

    // Two text lines, 46 (or 34) over 28 (or 20) wide, pushed to the bottom.
    component TextLines: Column {
        property real first: 46
        property real second: 28
        spacing: 3
        PreviewBar { width: parent.first; height: 4; color: Theme.withOpacity(Theme.colors.onSurface, 0.78) }
        PreviewBar { width: parent.second; height: 4; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
    }

    Component {
        id: velkoraSkeleton
        Item {
            PreviewBackdrop { anchors.fill: parent }
            TextLines { x: 8; anchors.bottom: parent.bottom; anchors.bottomMargin: 8 }
        }
    }
    Component {
        id: tovrinSkeleton
        Item {
            PreviewBackdrop { anchors.fill: parent }
            Rectangle {
                width: parent.width * 0.56
                height: parent.height * 0.62
                anchors.centerIn: parent
                radius: Theme.radius(6)
                color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
                border.color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
                TextLines { x: 6; first: 34; second: 20; anchors.bottom: parent.bottom; anchors.bottomMargin: 6 }
            }
        }
    }
    Component {
        id: bookshelfSkeleton
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                Repeater { model: 5; delegate: PreviewPoster { width: 18 } }
            }
        }
    }
    Component {
        id: gallerySkeleton
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                Repeater {
                    model: 5
                    delegate: PreviewPoster {
                        required property int index
                        anchors.verticalCenter: parent.verticalCenter
                        width: index === 2 ? 22 : 14
                        opacity: index === 2 ? 1 : 0.5
                    }
                }
            }
        }
    }
    Component {
        id: bannerSkeleton
        Item {
            PreviewBackdrop { anchors.fill: parent }
            Rectangle {
                width: parent.width * 0.88
                height: parent.height * 0.44
                anchors.centerIn: parent
                radius: Theme.radius(5)
                color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
                PreviewBar {
                    x: 8; width: 38; height: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.78)
                }
            }
        }
    }
    Component {
        id: quastelSkeleton
        Item {
            Item {
                anchors.fill: parent
                anchors.margins: 6
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius(6)
                    clip: true
                    color: "transparent"
                    PreviewBackdrop { anchors.fill: parent }
                }
                PreviewBar { x: 8; y: 8; width: 42; height: 5; color: Theme.withOpacity(Theme.colors.onSurface, 0.78) }
                Row {
                    anchors.right: parent.right; anchors.rightMargin: 6
                    y: 6
                    spacing: 2
                    PreviewBar { width: 8; height: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.78) }
                    PreviewBar { width: 5; height: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
                    PreviewBar { width: 5; height: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
                }
            }
        }
    }
    Component {
        id: offSkeleton
        Item {
            Column {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                PreviewBar { width: 30; height: 3; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
                Row {
                    spacing: 4
                    Repeater { model: 4; delegate: PreviewPoster { width: 13 } }
                }
                PreviewBar { width: 30; height: 3; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
            }
        }
    }

    Component {
        id: velkoraLive
        PreviewPhoneBarScreen {
            phone: preview.phone
            bar: Component { PreviewVelkoraBar { look: preview.look; phone: preview.phone } }
        }
    }
    Component {
        id: tovrinLive
        PreviewPhoneBarScreen {
            phone: preview.phone
            barFraction: 0.46
            bar: Component { PreviewTovrinBar { look: preview.look; tv: preview.tv; phone: preview.phone } }
        }
    }
    Component {
        id: bookshelfLive
        PreviewPhoneBarScreen {
            phone: preview.phone
            bar: Component { PreviewBookshelfBar {} }
        }
    }
    Component {
        id: galleryLive
        PreviewPhoneBarScreen {
            phone: preview.phone
            bar: Component { PreviewGalleryBar { tv: preview.tv; phone: preview.phone } }
        }
    }
    Component {
        id: bannerLive
        PreviewCardOverRows {
            phone: preview.phone
            card: Component { PreviewBannerCard { tv: preview.tv; phone: preview.phone } }
        }
    }
    Component {
        id: quastelLive
        PreviewCardOverRows {
            phone: preview.phone
            card: Component { PreviewQuastelCard { tv: preview.tv; phone: preview.phone } }
        }
    }
    Component {
        id: offLive
        Item {
            id: off
            property var items: []
            PreviewHomeRows { items: off.items; modern: !preview.phone; gapOverride: 24 }
        }
    }
}
