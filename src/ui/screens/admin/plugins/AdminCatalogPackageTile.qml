import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One catalogue package: a round initial, the name with its category pill,
// the overview (two lines), owner and first release, and Install when the
// package has a release.
FocusScope {
    id: tile
    objectName: "adminPackageTile_" + model.name

    required property int index
    required property var model
    signal installRequested()

    height: card.height
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.overview

    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)

    AdminListCard {
        id: card
        width: parent.width
        height: Math.max(72, column.implicitHeight + 24)
        border.width: tile.activeFocus && !installButton.visible ? 2 : 0.5
        border.color: tile.activeFocus && !installButton.visible ? FocusTheme.accent
                      : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)

        Rectangle {
            id: avatar
            anchors { left: parent.left; leftMargin: 14; top: parent.top; topMargin: 12 }
            width: 40
            height: 40
            radius: 20
            color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.25)
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: tile.model.initial
                color: FocusTheme.onSurface
                font.pixelSize: 18
                font.bold: true
            }
        }
        Column {
            id: column
            anchors { left: avatar.right; leftMargin: 12; right: installButton.left; rightMargin: 12; top: parent.top; topMargin: 12 }
            spacing: 4
            Row {
                width: parent.width
                spacing: 8
                Text {
                    id: nameText
                    width: Math.min(implicitWidth, parent.width - (pill.visible ? pill.width + 8 : 0))
                    textFormat: Text.PlainText
                    text: tile.model.name
                    color: FocusTheme.onSurface
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    id: pill
                    visible: tile.model.category !== ""
                    anchors.verticalCenter: nameText.verticalCenter
                    width: pillText.implicitWidth + 14
                    height: 20
                    radius: 10
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18)
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: tile.model.category
                        color: FocusTheme.accent
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
            }
            Text {
                width: parent.width
                visible: tile.model.overview !== ""
                textFormat: Text.PlainText
                text: tile.model.overview
                color: tile.muted
                font.pixelSize: 13
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                width: parent.width
                visible: tile.model.footer !== ""
                textFormat: Text.PlainText
                text: tile.model.footer
                color: tile.muted
                font.pixelSize: 12
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        AdminPanelButton {
            id: installButton
            objectName: "adminPackageInstall_" + tile.model.name
            visible: tile.model.installable
            focus: visible
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: L10n.tr.install
            accessibleName: L10n.tr.install + " " + tile.model.name
            onPressed: tile.installRequested()
        }
    }
}
