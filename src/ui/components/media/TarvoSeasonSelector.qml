import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A drop-down choosing one season: `model` lists the choices with the roles
// "season" and "text", in order. Select opens the list; Up and Down leave
// the control through their actions (the list changes only when chosen).
ComboBox {
    id: root
    property int selectedSeason: 0
    property string label
    property var upAction: null
    property var downAction: null
    signal seasonChosen(int season)

    textRole: "text"
    valueRole: "season"
    currentIndex: count >= 0 ? indexOfValue(selectedSeason) : -1
    onActivated: index => {
        if (index >= 0 && index < count)
            root.seasonChosen(valueAt(index))
    }
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: displayText
    Keys.onPressed: event => {
        if (popup.visible)
            return
        if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
            root.upAction()
            event.accepted = true
        } else if (DpadKeys.isDownKey(event.key) && typeof root.downAction === "function") {
            root.downAction()
            event.accepted = true
        } else if (DpadKeys.isSelectKey(event.key)) {
            event.accepted = true // the list opens on the release
        }
    }
    // Opened on the release, so that the release of the key that opened it
    // does not choose at once.
    Keys.onReleased: event => {
        if (popup.visible || !DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            popup.open()
        event.accepted = true
    }
    delegate: ItemDelegate {
        id: choice
        required property var model
        required property int index
        width: root.width
        highlighted: root.highlightedIndex === index
        background: Rectangle {
            implicitHeight: 40
            color: choice.highlighted ? Theme.withOpacity(Theme.colors.accent, 0.3) : Theme.withOpacity(Theme.colors.surface, 0.95)
        }
        contentItem: Text {
            leftPadding: 12
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: choice.model.text
            elide: Text.ElideRight
            color: Theme.colors.onSurface
        }
    }
    background: Rectangle {
        objectName: "seasonSelectorFocusFrame"
        implicitHeight: 40
        implicitWidth: 280
        radius: Theme.radius(6)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? FocusTheme.focusBorderColor : Theme.withOpacity(Theme.colors.onSurface, 0.3)
    }
    contentItem: Text {
        leftPadding: 12
        rightPadding: root.indicator ? root.indicator.width : 0
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.currentIndex >= 0 ? root.displayText : root.label
        elide: Text.ElideRight
        color: Theme.colors.onSurface
    }
}
