import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// An item's overview in a detail miniature: a few lines, at most `maxWidth` wide.
Text {
    horizontalAlignment: Text.AlignLeft
    property var item: ({})
    property int lines: 4
    property real maxWidth: 800
    property real size: 14
    property real gap: 8
    property real opacityValue: 0.85
    width: Math.min(parent ? parent.width : 0, maxWidth)
    visible: text.length > 0
    topPadding: gap
    text: item ? item.overview : ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: lines
    elide: Text.ElideRight
    lineHeight: 1.45
    font.pixelSize: size
    color: Theme.withOpacity(Theme.colors.onSurface, opacityValue)
}
