import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The "you" hub: the user's header with the account button, the tiles of
// further destinations three to a row, and the friends, messages and
// settings rows.
Column {
    id: hub
    property BottomNavController controller
    property BottomNavTheme theme
    signal accountRequested()
    signal tileChosen(var tile)
    signal friendsRequested()
    signal messagesRequested()
    signal settingsRequested()

    readonly property color fg: theme ? theme.foreground : "white"
    width: parent ? parent.width : 400
    spacing: 0
    topPadding: 10
    leftPadding: 14
    rightPadding: 14
    bottomPadding: 14
    readonly property real inner: width - leftPadding - rightPadding

    Rectangle { width: 36; height: 5; radius: Theme.radius(3); color: Theme.withOpacity(hub.fg, 0.24); anchors.horizontalCenter: parent.horizontalCenter }
    Item { width: 1; height: 8 }
    Row {
        width: hub.inner
        spacing: 14
        BottomNavAvatar {
            size: 52
            imageUrl: hub.controller ? hub.controller.avatarUrl : ""
            name: hub.controller ? hub.controller.userName : ""
            ringColor: hub.theme ? hub.theme.activeColor(0, true) : "white"
            foreground: hub.fg
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: hub.inner - 52 - 28 - accountButton.width
            anchors.verticalCenter: parent.verticalCenter
            Text { width: parent.width; textFormat: Text.PlainText; text: hub.controller ? hub.controller.userName : ""; color: hub.fg; font.pixelSize: 20; font.weight: Font.ExtraBold; elide: Text.ElideRight }
            Text {
                width: parent.width
                visible: text !== ""
                topPadding: 4
                textFormat: Text.PlainText
                text: hub.controller ? hub.controller.serverName : ""
                color: Theme.withOpacity(hub.fg, 0.6); font.pixelSize: 13; font.weight: Font.Medium; elide: Text.ElideRight
            }
        }
        Rectangle {
            id: accountButton
            width: accountRow.implicitWidth + 24; height: 36
            radius: Theme.radius(18)
            color: "transparent"
            border.width: 1
            border.color: Theme.withOpacity(hub.fg, 0.16)
            anchors.verticalCenter: parent.verticalCenter
            Row { id: accountRow; anchors.centerIn: parent; spacing: 6
                ChromeIcon { icon: "manage_accounts"; size: 18; color: hub.fg; anchors.verticalCenter: parent.verticalCenter }
                Text { text: L10n.tr.account; color: hub.fg; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea { anchors.fill: parent; onClicked: hub.accountRequested() }
        }
    }
    Item { width: 1; height: tiles.count > 0 ? 16 : 0 }
    Grid {
        columns: 3
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            id: tiles
            model: hub.controller ? hub.controller.hubTiles : null
            delegate: Rectangle {
                id: tile
                required property var model
                required property int index
                width: (hub.inner - 20) / 3
                height: 72
                radius: Theme.radius(18)
                color: Theme.withOpacity(hub.fg, 0.06)
                border.width: 1
                border.color: Theme.withOpacity(hub.fg, 0.06)
                Accessible.role: Accessible.Button
                Accessible.name: tileLabel.text
                Column {
                    anchors.centerIn: parent
                    spacing: 6
                    width: parent.width - 16
                    ChromeIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        icon: tile.model.icon; size: 32
                        color: hub.theme ? hub.theme.activeColor(tile.index, true) : "white"
                    }
                    Text {
                        id: tileLabel
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: tile.model.labelText ? tile.model.labelText : (L10n.tr[tile.model.labelKey] || tile.model.labelKey)
                        color: hub.fg; font.pixelSize: 13; font.weight: Font.Bold
                        maximumLineCount: 2; wrapMode: Text.WordWrap; elide: Text.ElideRight
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: hub.tileChosen(hub.controller.hubTiles.get(tile.index)) }
            }
        }
    }
    Item { width: 1; height: 16 }
    Rectangle {
        width: hub.inner
        height: rows.implicitHeight
        radius: Theme.radius(18)
        color: Theme.withOpacity(hub.fg, 0.05)
        clip: true
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: [
                    { key: "friends", icon: "people", label: L10n.tr.friends, shown: hub.controller && hub.controller.friendsVisible, count: hub.controller ? hub.controller.friendsBadge : 0 },
                    { key: "messages", icon: "info_outline", label: L10n.tr.serverMessages, shown: hub.controller && hub.controller.messagesVisible, count: hub.controller ? hub.controller.unreadMessages : 0 },
                    { key: "settings", icon: "settings", label: L10n.tr.settings, shown: true, count: 0 }
                ]
                delegate: Item {
                    required property var modelData
                    objectName: "hubRow_" + modelData.key
                    visible: modelData.shown
                    width: rows.width
                    height: visible ? 52 : 0
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        ChromeIcon { icon: modelData.icon; size: 22; color: Theme.withOpacity(hub.fg, 0.8); anchors.verticalCenter: parent.verticalCenter }
                        Text { textFormat: Text.PlainText; text: modelData.label; color: hub.fg; font.pixelSize: 15; font.weight: Font.DemiBold; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Rectangle {
                        visible: modelData.count >= 1
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        height: 22; width: Math.max(22, countText.implicitWidth + 12); radius: 11
                        color: "#E03B36"
                        Text { id: countText; anchors.centerIn: parent; textFormat: Text.PlainText; text: ChromeFormat.badgeText(modelData.count); color: "white"; font.pixelSize: 11; font.weight: Font.ExtraBold }
                    }
                    ChromeIcon {
                        visible: modelData.count < 1
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "chevron_right"; size: 20; color: Theme.withOpacity(hub.fg, 0.4)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: modelData.key === "friends" ? hub.friendsRequested()
                                 : modelData.key === "messages" ? hub.messagesRequested() : hub.settingsRequested()
                    }
                }
            }
        }
    }
}
