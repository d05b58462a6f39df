import QtQuick
import TarvoTV
import TarvoTV.Design

// One titled row of recording, timer or series-timer cards.
FocusScope {
    id: row
    property string title
    property var cards
    property int rowIndex
    property string placeholderIcon: "fiber_dvr"
    property alias list: list
    signal focusedCard(int card)
    signal activatedCard(int card)
    height: (title.length > 0 ? 34 : 0) + 12 + 160
    // The heading and the cards' lines from the reading start.
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 60
        y: 12
        visible: row.title.length > 0
        text: row.title
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    ListView {
        id: list
        y: (row.title.length > 0 ? 34 : 0) + 12
        width: row.width
        height: 160
        focus: true
        orientation: ListView.Horizontal
        leftMargin: 60
        rightMargin: 60
        spacing: 12
        clip: true
        keyNavigationEnabled: true
        model: row.cards
        delegate: FocusScope {
            id: card
            required property int index
            required property var model
            objectName: "recordingCard_" + row.rowIndex + "_" + index
            width: 200
            height: 160
            focus: ListView.isCurrentItem
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: model.title + (model.subtitle.length > 0 ? ", " + model.subtitle : "")
            readonly property bool lit: activeFocus || hover.containsMouse
            opacity: lit ? 1 : 0.75
            scale: lit ? 1.08 : 1
            Behavior on scale { NumberAnimation { duration: 150 } }
            onActiveFocusChanged: if (activeFocus) { list.currentIndex = index; row.focusedCard(index) }
            Keys.onPressed: event => {
                if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key)) {
                    row.activatedCard(card.index)
                    event.accepted = true
                }
            }
            Rectangle {
                width: 200
                height: 112
                radius: 4
                clip: true
                color: Theme.withOpacity("white", 0.06)
                border.width: card.lit ? 2 : 0
                border.color: FocusTheme.resolveColor(undefined)
                Image {
                    anchors.fill: parent
                    visible: card.model.imageUrl.length > 0
                    source: card.model.imageUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                SfSymbol {
                    anchors.centerIn: parent
                    visible: card.model.imageUrl.length === 0
                    icon: row.placeholderIcon
                    size: 48
                    color: Theme.withOpacity("white", 0.2)
                }
            }
            Column {
                y: 117
                width: 200
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: card.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    horizontalAlignment: Text.AlignLeft
                    text: card.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.withOpacity("white", 0.5)
                    font.pixelSize: 11
                }
            }
            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: row.activatedCard(card.index)
            }
        }
    }
}
