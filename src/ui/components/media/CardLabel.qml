import QtQuick

// One label line of a card: a plain text with an ellipsis and a faint dark
// outline that stands in for the widgets' soft shadow. While `running` the
// line is left empty for the card's marquee, drawn in its place.
Text {
    property string label
    property bool running: false

    textFormat: Text.PlainText
    text: running ? "" : label
    elide: Text.ElideRight
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    style: Text.Outline
    styleColor: "#3A000000"
}
