import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The "Requests" pill at the top right of the discover page, with the count
// of what needs the user's attention. Select opens the hub, Down goes back to
// the rows, Up to the navigation bar.
FocusScope {
    id: root
    property int badgeCount: 0
    property color focusColor: "white"
    signal activated()
    signal downPressed()
    signal upPressed()
    readonly property bool active: activeFocus || hover.hovered

    objectName: "seerrRequestsEntry"
    activeFocusOnTab: true
    implicitWidth: pill.width
    implicitHeight: pill.height
    scale: active ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }
    Accessible.role: Accessible.Button
    Accessible.name: L10n.tr.seerrRequestsTitle
    Accessible.description: badgeCount > 0 ? String(badgeCount) : ""

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Return: case Qt.Key_Enter: case Qt.Key_Select: case Qt.Key_Space:
            root.activated(); event.accepted = true; break
        case Qt.Key_Down: root.downPressed(); event.accepted = true; break
        case Qt.Key_Up: root.upPressed(); event.accepted = true; break
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }

    Rectangle {
        id: pill
        width: content.width + 32
        height: 40
        radius: height / 2
        color: Theme.withOpacity(Theme.colors.surface, 0.8)
        border.width: root.active ? 2 : 1
        border.color: root.active ? root.focusColor : Theme.withOpacity(Theme.colors.onSurface, 0.24)
        Behavior on border.color { ColorAnimation { duration: 120 } }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            SfSymbol {
                anchors.verticalCenter: parent.verticalCenter
                icon: "move_to_inbox"
                size: 18
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.tr.seerrRequestsTitle
                color: Theme.colors.onSurface
                font.pixelSize: 14
            }
            Rectangle {
                objectName: "seerrRequestsBadge"
                visible: root.badgeCount > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(20, badgeText.implicitWidth + 12)
                height: 20
                radius: 10
                color: Theme.colors.accent
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: String(root.badgeCount)
                    color: Theme.colors.onAccent
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
        }
    }
}
