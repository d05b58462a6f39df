import QtQuick
import TarvoTV
import TarvoTV.Design

// The split style: a capsule of tabs beside a round search button. While the
// page scrolls down it collapses to one round tab, the inline mini player and
// the search button.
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
    property bool collapsed: false
    property bool searchSelected: false
    property string searchLabel: "Search"
    property string userName
    property string avatarUrl
    signal tapped(int index)
    readonly property int itemCount: items ? items.count : 0
    signal searchTapped()
    signal expandRequested()

    readonly property real barHeight: collapsed ? 54 : 62
    readonly property real gap: 10
    readonly property real outerBottom: bottomPadding > 0 ? bottomPadding : 12
    implicitHeight: column.implicitHeight + outerBottom

    Column {
        id: column
        width: Math.min(560, root.width - 2 * (root.sideInset + 16))
        anchors.horizontalCenter: parent.horizontalCenter
        Item {
            width: parent.width
            height: root.miniPlayer && !root.collapsed && capsulePlayer.visible ? capsulePlayer.implicitHeight + 8 : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
            BottomMiniPlayer { id: capsulePlayer; width: parent.width; variant: "capsule"; theme: root.theme }
        }
        Item {
            width: parent.width
            height: 62
            opacity: root.barVisible ? 1 : 0
            enabled: root.barVisible
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Row {
                anchors.bottom: parent.bottom
                height: root.barHeight
                spacing: 0
                BottomNavSurface {
                    id: capsule
                    width: root.collapsed ? root.barHeight : column.width - 62 - root.gap
                    height: root.barHeight
                    theme: root.theme
                    radius: root.barHeight / 2
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                    Item {
                        anchors.fill: parent
                        opacity: root.collapsed ? 0 : 1
                        visible: opacity > 0
                        Behavior on opacity { NumberAnimation { duration: 300 } }
                        readonly property real cellWidth: root.itemCount > 0 ? (width - 8) / root.itemCount : 0
                        BottomNavSlidingMarker {
                            x: 4; width: parent.width - 8; height: parent.height
                            index: root.selectedIndex
                            count: root.itemCount
                            maxWidth: 64; markerHeight: 52; topOffset: 5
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
                                    width: parent.width / Math.max(1, root.itemCount)
                                    height: parent.height
                                    view: model
                                    selected: index === root.selectedIndex
                                    showLabel: width >= 58
                                    color: root.theme ? (selected ? root.theme.activeColor(model.slot, true) : root.theme.inactiveColor(model.slot, 0.72)) : "white"
                                    foreground: root.theme ? root.theme.foreground : "white"
                                    userName: root.userName
                                    avatarUrl: root.avatarUrl
                                    onTapped: root.tapped(index)
                                }
                            }
                        }
                    }
                    BottomNavTabCell {
                        anchors.fill: parent
                        opacity: root.collapsed ? 1 : 0
                        visible: opacity > 0
                        Behavior on opacity { NumberAnimation { duration: 300 } }
                        view: root.selectedItem
                        selected: true
                        showLabel: false
                        color: root.theme && root.itemCount > 0 ? root.theme.activeColor(root.selectedItem.slot || 0, true) : "white"
                        foreground: root.theme ? root.theme.foreground : "white"
                        userName: root.userName
                        avatarUrl: root.avatarUrl
                        onTapped: root.expandRequested()
                    }
                }
                Item {
                    width: root.collapsed ? root.gap : 0
                    height: 1
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
                Item {
                    width: Math.max(0, column.width - capsule.width - (root.collapsed ? root.gap : 0) - root.gap - root.barHeight)
                    height: root.barHeight
                    BottomNavSurface {
                        anchors.fill: parent
                        visible: root.collapsed && root.miniPlayer && inlinePlayer.visible
                        theme: root.theme
                        radius: root.barHeight / 2
                        BottomMiniPlayer { id: inlinePlayer; anchors.fill: parent; variant: "inline"; theme: root.theme }
                    }
                }
                Item { width: root.gap; height: 1 }
                BottomNavSurface {
                    width: root.barHeight
                    height: root.barHeight
                    theme: root.theme
                    radius: root.barHeight / 2
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                    Accessible.role: Accessible.Button
                    Accessible.name: root.searchLabel
                    Accessible.checked: root.searchSelected
                    ChromeIcon {
                        anchors.centerIn: parent
                        icon: "search"
                        size: 24
                        color: root.theme ? (root.searchSelected ? root.theme.activeColor(0, true) : Theme.withOpacity(root.theme.foreground, 0.9)) : "white"
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.searchTapped() }
                }
            }
        }
    }
}
