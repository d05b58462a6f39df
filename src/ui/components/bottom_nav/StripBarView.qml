import QtQuick
import TarvoTV
import TarvoTV.Design

// The strip style: a flat full-width bar on the bottom edge with a tick that
// slides above the selected tab; hidden, only the mini player row stays.
Item {
    id: root
    property var items: null
    property int selectedIndex: -1
    // The selected item's roles (the first item's while none is selected).
    property var selectedItem: ({})
    property BottomNavTheme theme
    property real bottomPadding: 0
    property real sideInset: 0
    property bool barVisible: true
    property bool miniPlayer: false
    property string userName
    property string avatarUrl
    signal tapped(int index)
    readonly property int itemCount: items ? items.count : 0

    readonly property bool playerShown: miniPlayer && player.visible
    implicitHeight: column.implicitHeight + (root.theme && !root.theme.glass ? 24 : 0)
    opacity: barVisible || playerShown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Rectangle {
        visible: root.theme && !root.theme.glass
        width: parent.width
        height: 24
        gradient: Gradient {
            GradientStop { position: 0; color: root.theme ? Theme.withOpacity(root.theme.surface, 0) : "transparent" }
            GradientStop { position: 1; color: root.theme ? Theme.withOpacity(root.theme.surface, 0.6) : "transparent" }
        }
    }
    BottomNavSurface {
        y: root.theme && !root.theme.glass ? 24 : 0
        width: parent.width
        height: column.implicitHeight
        theme: root.theme
        radius: 0
        edgeAttached: true
        elevated: false
        Column {
            id: column
            width: parent.width
            BottomMiniPlayer {
                id: player
                visible: root.miniPlayer && state.visible
                width: parent.width
                variant: "row"
                theme: root.theme
                NowPlayingState { id: state }
            }
            Item {
                width: parent.width
                height: root.barVisible || !root.playerShown ? 60 : 0
                clip: true
                enabled: root.barVisible
                Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Item {
                    width: Math.min(600, parent.width - 2 * root.sideInset)
                    height: 60
                    anchors.horizontalCenter: parent.horizontalCenter
                    BottomNavSlidingMarker {
                        anchors.fill: parent
                        tick: true
                        index: root.selectedIndex
                        count: root.itemCount
                        maxWidth: 22; markerHeight: 3; topOffset: 0
                        color: root.theme ? root.theme.indicatorColor(root.selectedIndex >= 0 ? root.selectedItem.slot || 0 : 0) : "white"
                        pixel: root.theme ? root.theme.pixel : false
                    }
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: root.items
                            delegate: BottomNavTabCell {
                                required property var model
                                required property int index
                                width: root.itemCount > 0 ? parent.width / root.itemCount : 0
                                height: 60
                                view: model
                                selected: index === root.selectedIndex
                                color: root.theme ? (selected ? root.theme.activeColor(model.slot, false) : root.theme.inactiveColor(model.slot, 0.55)) : "white"
                                foreground: root.theme ? root.theme.foreground : "white"
                                userName: root.userName
                                avatarUrl: root.avatarUrl
                                onTapped: root.tapped(index)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: root.bottomPadding }
        }
    }
}
