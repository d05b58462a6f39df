import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One installed plugin: its image (or the generic icon), name, version,
// description, update and restart lines, and a menu button. Enter opens the
// plugin's page; Right reaches the menu.
FocusScope {
    id: tile
    objectName: "adminPluginTile_" + model.name

    required property int index
    required property var model
    signal openRequested()
    signal menuRequested()

    height: Math.max(64, texts.implicitHeight + 20)
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.versionText

    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)

    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key) && main.activeFocus) {
            if (!event.isAutoRepeat)
                tile.openRequested()
            event.accepted = true
        }
    }

    FocusScope {
        id: main
        anchors { left: parent.left; right: more.left; top: parent.top; bottom: parent.bottom }
        focus: true
        activeFocusOnTab: true
        KeyNavigation.right: more
        Accessible.role: Accessible.Button
        Accessible.name: tile.model.name

        FocusRing { anchors.fill: parent; focused: main.activeFocus; radius: 12; ringColor: FocusTheme.resolveColor(undefined) }
        Rectangle {
            id: imageBox
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            width: 36
            height: 36
            radius: FocusTheme.cornerRadius(8)
            color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18)
            SfSymbol {
                anchors.centerIn: parent
                visible: !image.visible
                icon: "extension"
                size: 22
                color: FocusTheme.accent
            }
            ArtworkImage {
                id: image
                anchors.fill: parent
                visible: status === Image.Ready
                active: tile.model.imageUrl !== ""
                source: tile.model.imageUrl
                authorization: true
                fillMode: Image.PreserveAspectFit
                cornerRadius: 8
            }
        }
        Column {
            id: texts
            anchors { left: imageBox.right; leftMargin: 14; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: tile.model.name
                color: FocusTheme.onSurface
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: tile.model.versionText
                color: tile.muted
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                visible: tile.model.description !== ""
                textFormat: Text.PlainText
                text: tile.model.description
                color: tile.muted
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "adminPluginUpdate_" + tile.model.name
                width: parent.width
                visible: tile.model.updateText !== ""
                textFormat: Text.PlainText
                text: tile.model.updateText
                color: FocusTheme.accent
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "adminPluginPending_" + tile.model.name
                width: parent.width
                visible: tile.model.pendingText !== ""
                textFormat: Text.PlainText
                text: tile.model.pendingText
                color: "#f59e0b"
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
            }
        }
        MouseArea { anchors.fill: parent; onClicked: tile.openRequested() }
    }
    AdminPanelButton {
        id: more
        objectName: "adminPluginMore_" + tile.model.name
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        icon: "more_vert"
        accessibleName: L10n.tr.settings + " " + tile.model.name
        KeyNavigation.left: main
        onPressed: tile.menuRequested()
    }
}
