import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A drop-down choosing one season; options are [{ season, text }] in order.
ComboBox {
    id: root
    property int selectedSeason: 0
    property string label
    property var options: []
    signal seasonChosen(int season)

    model: options
    textRole: "text"
    valueRole: "season"
    currentIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].season === selectedSeason)
                return i
        }
        return -1
    }
    onActivated: index => {
        if (index >= 0 && index < options.length)
            root.seasonChosen(options[index].season)
    }
    Accessible.name: label
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: root.width
        background: Rectangle {
        implicitHeight: 40
        radius: Theme.radius(6)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.3)
    }
    contentItem: Text {
            textFormat: Text.PlainText
            text: modelData.text
            elide: Text.ElideRight
            color: Theme.colors.onSurface
        }
    }
    background: Rectangle {
        implicitHeight: 40
        radius: Theme.radius(6)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.3)
    }
    contentItem: Text {
        leftPadding: 12
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.currentIndex >= 0 ? root.options[root.currentIndex].text : root.label
        elide: Text.ElideRight
        color: Theme.colors.onSurface
    }
}
