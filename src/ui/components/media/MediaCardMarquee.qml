import QtQuick
import TarvoTV

// An active media card's label lines that do not fit, scrolling in their
// place at the cards' pace; made by the card while one of them runs.
Item {
    id: marquee
    required property MediaCard card
    readonly property CardLabelLine titleLine: card.titleLabel
    readonly property CardLabelLine subtitleLine: card.subtitleLabel
    y: titleLine.y
    width: titleLine.width
    height: subtitleLine.y + subtitleLine.height - titleLine.y

    MarqueeText {
        visible: marquee.titleLine.visible && marquee.titleLine.running
        y: marquee.titleLine.topPadding
        width: marquee.titleLine.width
        height: marquee.titleLine.height - marquee.titleLine.topPadding
        text: marquee.titleLine.text
        color: marquee.titleLine.color
        font: marquee.titleLine.font
        pace: 50
        pause: 1500
        dotSeparator: true
        style: Text.Outline
        styleColor: "#3A000000"
    }
    MarqueeText {
        visible: marquee.subtitleLine.visible && marquee.subtitleLine.running
        y: marquee.subtitleLine.y - marquee.titleLine.y
        width: marquee.subtitleLine.width
        height: marquee.subtitleLine.height
        text: marquee.subtitleLine.text
        color: marquee.subtitleLine.color
        font: marquee.subtitleLine.font
        pace: 50
        pause: 1500
        dotSeparator: true
        style: Text.Outline
        styleColor: "#3A000000"
    }
}
