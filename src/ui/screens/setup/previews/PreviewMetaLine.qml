import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Texts joined by "·", in onSurface at 0.75, wrapping.
Flow {
    property var parts: []
    spacing: 8
    Repeater {
        model: Math.max(0, parent.parts.length * 2 - 1)
        delegate: Text {
            required property int index
            text: index % 2 === 1 ? "·" : parent.parts[index / 2]
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
        }
    }
}
