import QtQuick

// One label line of a card: a plain text with an ellipsis, or, while the card
// is active, a marquee at the cards' pace.
Item {
    id: root
    property string text
    property color color
    property font font
    property bool running: false

    SoftShadowText {
        visible: !root.running
        anchors.fill: parent
        text: root.text
        color: root.color
        font: root.font
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
    }
    Loader {
        anchors.fill: parent
        active: root.running
        sourceComponent: MarqueeText {
            text: root.text
            color: root.color
            font: root.font
            pace: 50
            pause: 1500
            dotSeparator: true
            style: Text.Outline
            styleColor: "#3A000000"
        }
    }
}
