import QtQuick
import TarvoTV
import TarvoTV.Design

// The navigation step's miniature of a bar position (value: top, left or
// bottom): a top bar with the avatar, the icons in a pill and the clock; a
// left column of icons; or the dock bar at the bottom, always the dock.
SetupPreviewFrame {
    id: preview
    property var look: ({})
    readonly property int position: value === undefined ? NavigationChrome.Top : value
    skeleton: PreviewNavSketch {
        kind: preview.position === NavigationChrome.Left ? "left"
            : preview.position === NavigationChrome.Bottom ? "dock" : "top"
    }
    live: Loader {
        id: screen
        property var items: []
        sourceComponent: preview.position === NavigationChrome.Left ? leftBar
                       : preview.position === NavigationChrome.Bottom ? bottomBar : topBar
        onLoaded: item.items = Qt.binding(() => screen.items)
    }
    Component {
        id: topBar
        Column {
            id: topScreen
            property var items: []
            readonly property var icons: SetupPreviewRules.topBarIcons(preview.tv, preview.phone)
            Item {
                objectName: "setupPreviewTopBar"
                width: parent.width
                height: preview.tv ? 95 : preview.phone ? 60 : 80
                readonly property real side: preview.tv ? 48 : preview.phone ? 12 : 32
                PreviewNavAvatar {
                    objectName: "setupPreviewAvatar"
                    anchors.left: parent.left; anchors.leftMargin: parent.side
                    anchors.verticalCenter: parent.verticalCenter
                    name: preview.look.userName || ""
                }
                Rectangle {
                    objectName: "setupPreviewNavPill"
                    anchors.centerIn: parent
                    width: icons.width
                    height: icons.height
                    radius: Theme.radius(36)
                    color: preview.look.navbarSurface || "transparent"
                    PreviewNavIcons {
                        id: icons
                        icons: topScreen.icons
                        box: preview.tv ? 44 : preview.phone ? 40 : 56
                        iconSize: preview.tv ? 24 : preview.phone ? 22 : 30
                    }
                }
                Text {
                    objectName: "setupPreviewClock"
                    visible: SetupPreviewRules.topBarShowsClock(preview.tv, preview.phone)
                    anchors.right: parent.right; anchors.rightMargin: parent.side
                    anchors.verticalCenter: parent.verticalCenter
                    text: preview.previews ? preview.previews.clockText() : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                }
            }
            PreviewNavRows {
                width: parent.width
                height: parent.height - y
                items: topScreen.items
            }
        }
    }
    Component {
        id: leftBar
        Row {
            id: leftScreen
            property var items: []
            Item {
                width: 72
                height: parent.height
                PreviewNavIcons {
                    anchors.centerIn: parent
                    vertical: true
                    icons: SetupPreviewRules.topBarIcons(preview.tv, false)
                    box: preview.tv ? 40 : 44
                    iconSize: preview.tv ? 24 : 28
                }
            }
            PreviewNavRows {
                width: parent.width - 72
                height: parent.height
                topInset: 24
                items: leftScreen.items
            }
        }
    }
    Component {
        id: bottomBar
        PreviewBottomBar { barStyle: SetupWizardViewModel.DockBar; userName: preview.look.userName || "" }
    }
}
