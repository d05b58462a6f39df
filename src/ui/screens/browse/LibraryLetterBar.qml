import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "#" and "A" to "Z" in one scrollable row; a letter jumps the grid to the
// first title of its bucket. Up goes to the search field.
ListView {
    id: bar
    objectName: "libraryLetterBar"
    signal letterChosen(string letter)
    signal upRequested()
    signal downRequested()

    height: 30
    orientation: ListView.Horizontal
    spacing: 2
    clip: true
    keyNavigationEnabled: true
    activeFocusOnTab: true
    model: ["#", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
            "T", "U", "V", "W", "X", "Y", "Z"]

    delegate: FocusableWrapper {
        id: letter
        required property string modelData
        required property int index
        objectName: "libraryLetter_" + (modelData === "#" ? "hash" : modelData)
        width: 30
        height: 30
        borderRadius: 4
        disableScale: true
        focus: ListView.isCurrentItem
        tapAction: function() { bar.letterChosen(letter.modelData) }
        upAction: function() { bar.upRequested() }
        downAction: function() { bar.downRequested() }
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: letter.modelData
            font.pixelSize: 15
            font.bold: letter.activeFocus
            color: letter.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.85)
        }
    }
}
