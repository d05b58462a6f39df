import QtQuick
import TarvoTV
import TarvoTV.Design

// The dock style: a floating rounded bar 64 high, at most 560 wide, labels
// under every tab and a pill that slides to the selected tab.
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

    readonly property real outerBottom: bottomPadding > 0 ? bottomPadding : 12
    implicitHeight: column.implicitHeight + outerBottom

    Column {
        id: column
        width: Math.min(560, root.width - 2 * (root.sideInset + 12))
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        BottomMiniPlayer {
            visible: root.miniPlayer && playerState.visible
            width: parent.width
            variant: "capsule"
            theme: root.theme
            NowPlayingState { id: playerState }
        }
        BottomNavSurface {
            width: parent.width
            height: 64
            theme: root.theme
            radius: 26
            opacity: root.barVisible ? 1 : 0
            enabled: root.barVisible
            Behavior on opacity { NumberAnimation { duration: 200 } }
            BottomNavSlidingMarker {
                x: 4; width: parent.width - 8; height: parent.height
                index: root.selectedIndex
                count: root.itemCount
                maxWidth: 62; markerHeight: 52; topOffset: 6
                color: root.theme ? root.theme.indicatorColor(root.selectedIndex >= 0 ? root.selectedItem.slot || 0 : 0) : "white"
                foreground: root.theme ? root.theme.foreground : "white"
                pixel: root.theme ? root.theme.pixel : false
            }
            Row {
                x: 4; width: parent.width - 8; height: parent.height
                Repeater {
                    model: root.items
                    delegate: BottomNavTabCell {
                        required property var model
                        required property int index
                        width: root.itemCount > 0 ? (parent.width / root.itemCount) : 0
                        height: parent.height
                        view: model
                        selected: index === root.selectedIndex
                        color: root.theme ? (selected ? root.theme.activeColor(model.slot, true) : root.theme.inactiveColor(model.slot, 0.62)) : "white"
                        foreground: root.theme ? root.theme.foreground : "white"
                        userName: root.userName
                        avatarUrl: root.avatarUrl
                        onTapped: root.tapped(index)
                    }
                }
            }
        }
    }
}
