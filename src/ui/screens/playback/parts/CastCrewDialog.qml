import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Cast & Crew" over the player: a row of round person cards. A card with a
// person behind it opens that person's page; one without cannot take the
// focus. The first card that can takes it when the panel opens.
StyledPlayerDialog {
    id: dialog
    objectName: "castCrewDialog"
    property var panels
    title: L10n.tr.castAndCrew
    maxWidth: 640
    bodyHeight: 210 + 16

    function openable(index) {
        const people = dialog.panels ? dialog.panels.castPeople : null
        return people && index >= 0 && index < people.rowCount() && people.get(index).personId.length > 0
    }
    function step(from, direction) {
        const people = dialog.panels ? dialog.panels.castPeople : null
        for (let i = from + direction; people && i >= 0 && i < people.rowCount(); i += direction)
            if (openable(i))
                return i
        return -1
    }
    onOpened: {
        const first = openable(0) ? 0 : step(0, 1)
        row.currentIndex = first
        if (first >= 0)
            row.positionViewAtIndex(first, ListView.Contain)
        row.forceActiveFocus()
    }

    ListView {
        id: row
        objectName: "castCrewRow"
        width: parent ? parent.width : 0
        height: 210 + 16
        orientation: ListView.Horizontal
        leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8
        spacing: 16
        clip: true
        focus: true
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.panels ? dialog.panels.castPeople : null
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                const next = dialog.step(row.currentIndex, event.key === Qt.Key_Left ? -1 : 1)
                if (next >= 0) {
                    row.currentIndex = next
                    row.positionViewAtIndex(next, ListView.Contain)
                }
                event.accepted = true
            } else if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                               || event.key === Qt.Key_Select)) {
                if (dialog.openable(row.currentIndex))
                    dialog.panels.openPerson(row.currentIndex)
                event.accepted = true
            }
        }
        delegate: Item {
            id: card
            objectName: "castCard_" + index
            required property int index
            required property var model
            readonly property bool focused: row.activeFocus && row.currentIndex === index && model.personId.length > 0
            width: 110
            height: 210
            Column {
                width: parent.width
                spacing: 8
                transformOrigin: Item.Top
                scale: card.focused ? 1.06 : 1
                Behavior on scale { NumberAnimation { duration: 120 } }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 100; height: 100
                    radius: 50
                    color: "transparent"
                    border.width: card.focused ? 2 : 0
                    border.color: "white"
                    Behavior on border.width { NumberAnimation { duration: 120 } }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 96; height: 96
                        radius: 48
                        color: "#1AFFFFFF"
                        SfSymbol {
                            anchors.centerIn: parent
                            visible: avatar.status !== Image.Ready
                            icon: "person"
                            size: 32
                            color: "#8AFFFFFF"
                        }
                        ArtworkImage {
                            id: avatar
                            anchors.fill: parent
                            visible: card.model.imageUrl.length > 0
                            active: visible
                            source: card.model.imageUrl
                            authorization: true
                            cornerRadius: 48
                        }
                    }
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: card.model.name
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    text: card.model.subtitle
                    textFormat: Text.PlainText
                    color: "#8AFFFFFF"
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: card.model.personId.length > 0
                onClicked: {
                    row.currentIndex = card.index
                    dialog.panels.openPerson(card.index)
                }
            }
        }
    }
}
