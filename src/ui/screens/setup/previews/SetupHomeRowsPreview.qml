import QtQuick
import TarvoTV
import TarvoTV.Design

// The home-rows step's miniature: classic (value false) or modern rows; the
// modern one shows its first card focused.
SetupPreviewFrame {
    id: preview
    readonly property bool modern: !!value
    skeleton: Item {
        Column {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 9
            Repeater {
                model: 2
                delegate: Column {
                    spacing: 9
                    Rectangle {
                        width: 44; height: 3
                        radius: Theme.radius(1.5)
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.3)
                    }
                    Row {
                        spacing: preview.modern ? 7 : 5
                        Repeater {
                            model: preview.modern ? 4 : 6
                            delegate: Column {
                                spacing: 3
                                PreviewPoster { width: preview.modern ? 26 : 18 }
                                Rectangle {
                                    visible: preview.modern
                                    width: 18; height: 3
                                    radius: Theme.radius(1.5)
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.3)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    live: Item {
        property var items: []
        PreviewHomeRows {
            items: parent.items
            modern: preview.modern
            focusFirst: preview.modern
        }
    }
}
