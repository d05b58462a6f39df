import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A page inside the navigation frame with the application chrome over it.
Window {
    id: window
    width: 1280
    height: 800
    visible: true
    color: Theme.colors.background
    title: "Chrome - " + NavigationChrome.formFactor
    property alias layout: layout
    property alias chrome: chrome
    property string route: "/home"
    // The layout mirrored, as under a language written right to left.
    property bool mirrored: false
    function openHub() { layout.openBottomHub() }

    NavigationLayout {
        id: layout
        anchors.fill: parent
        LayoutMirroring.enabled: window.mirrored
        LayoutMirroring.childrenInherit: true
        currentRoute: window.route
        showBackButton: window.route !== "/home"
        Flickable {
            id: page
            anchors.fill: parent
            contentHeight: grid.height + 200
            clip: true
            Grid {
                id: grid
                x: layout.arrangement === NavigationLayoutState.SidebarArrangement ? 96 : 32
                y: layout.arrangement === NavigationLayoutState.ToolbarArrangement ? layout.toolbarHeight + 24 : 32
                columns: Math.max(1, Math.floor((page.width - x - 24) / 196))
                spacing: 16
                Repeater {
                    model: 18
                    delegate: Rectangle {
                        required property int index
                        width: 180; height: 110
                        radius: Theme.radius(12)
                        color: Qt.hsla((index * 0.07) % 1, 0.35, 0.32, 1)
                        activeFocusOnTab: true
                        border.width: activeFocus ? 3 : 0
                        border.color: "white"
                        Text { anchors.centerIn: parent; text: "Item " + (parent.index + 1); color: "white"; font.pixelSize: 16 }
                    }
                }
            }
        }
    }

    AppChrome {
        id: chrome
        anchors.fill: parent
    }
}
