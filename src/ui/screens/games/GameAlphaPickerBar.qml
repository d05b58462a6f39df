import QtQuick
import TarvoTV
import TarvoTV.Design

// The letter buttons under a system's header: all, "#" and A to Z. Left and
// Right move between them, Select chooses one (held, only once), Up goes to
// the search field through `upAction`, Down to the grid through `downAction`.
FocusScope {
    id: bar
    property var letters: []
    property string selectedLetter
    property var labelOf: letter => letter
    property real scale: 1
    property var upAction: null
    property var downAction: null
    signal letterChosen(string letter)

    implicitHeight: 30 * scale
    Accessible.role: Accessible.ToolBar

    function focusSelected() {
        const at = Math.max(0, letters.indexOf(selectedLetter))
        list.currentIndex = at
        list.positionViewAtIndex(at, ListView.Contain)
        list.forceActiveFocus()
        return true
    }
    function focusLetter(letter) {
        const at = letters.indexOf(letter)
        if (at < 0)
            return false
        list.currentIndex = at
        list.forceActiveFocus()
        return true
    }

    ListView {
        id: list
        objectName: "gameLetterBar"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 2
        clip: true
        focus: true
        model: bar.letters
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    bar.letterChosen(bar.letters[list.currentIndex])
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key) && typeof bar.upAction === "function") {
                event.accepted = bar.upAction()
            } else if (DpadKeys.isDownKey(event.key) && typeof bar.downAction === "function") {
                event.accepted = bar.downAction()
            }
        }
        delegate: Item {
            id: entry
            required property string modelData
            required property int index
            readonly property bool selected: modelData === bar.selectedLetter
            readonly property bool lit: (list.activeFocus && ListView.isCurrentItem) || area.containsMouse
            readonly property string label: bar.labelOf(modelData)
            width: Math.max(30 * bar.scale, text.implicitWidth + 12)
            height: list.height
            Accessible.role: Accessible.Button
            Accessible.name: entry.label
            Accessible.selected: entry.selected
            Accessible.focused: list.activeFocus && ListView.isCurrentItem
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: entry.selected ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 26 / 255)
                                      : "transparent"
                border.width: entry.lit ? 1.5 : 0
                border.color: FocusEnvironment.focusColor
                Behavior on color { ColorAnimation { duration: 120 } }
            }
            Text {
                id: text
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: entry.label
                font.pixelSize: 15 * bar.scale
                font.weight: entry.selected ? Font.Bold : Font.Medium
                color: entry.selected ? Theme.colors.accent
                                      : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 140 / 255)
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    list.currentIndex = entry.index
                    bar.letterChosen(entry.modelData)
                }
            }
        }
    }
}
