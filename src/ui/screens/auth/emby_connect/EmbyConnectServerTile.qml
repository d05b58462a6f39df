import QtQuick
import TarvoTV
import TarvoTV.Design

// One linked server: icon, name, first address (or why there is none) and a chevron.
FocusScope {
    id: tile
    property string name
    property string address
    signal activated()
    readonly property color foreground: Theme.colors.onSurface

    activeFocusOnTab: true
    implicitHeight: 68
    Accessible.role: Accessible.Button
    Accessible.name: name

    function activate() {
        tile.activated()
        return true
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(12)
        color: mouse.containsMouse && !tile.activeFocus
               ? Theme.compose(Theme.withOpacity(tile.foreground, 0.08), Theme.withOpacity(Theme.colors.surface, 0.5))
               : Theme.withOpacity(Theme.colors.surface, 0.5)
        border.width: tile.activeFocus ? 2 : 0
        border.color: Theme.colors.accent
    }
    Row {
        x: 16
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        ServerTypeIcon { objectName: "embyServerMark"; serverKind: "emby"; size: 22; color: "#52B54B"; anchors.verticalCenter: parent.verticalCenter }
        Column {
            width: parent.width - 22 - 24 - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: tile.name
                elide: Text.ElideRight
                color: tile.foreground
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: tile.address
                elide: Text.ElideRight
                color: Theme.withOpacity(tile.foreground, 0.5)
                font.pixelSize: 13
            }
        }
        SignInGlyph { icon: "chevron_right"; size: 24; color: Theme.withOpacity(tile.foreground, 0.6); anchors.verticalCenter: parent.verticalCenter }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            tile.forceActiveFocus()
            tile.activate()
        }
    }
}
