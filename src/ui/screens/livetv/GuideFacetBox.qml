import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A facet's drop-down off TV: "All" and the facet's values with their
// channel counts. Select and Return open the closed box; Up and Down leave
// it (they would change its choice) through `verticalAction(up)`.
ComboBox {
    id: facetBox
    property string label
    property var verticalAction: null
    signal chosen(int index)
    width: 180
    height: 40
    Accessible.name: label
    palette.button: facetBox.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.35) : "#FF1F2430"
    palette.buttonText: "white"
    palette.window: "#FF1F2430"
    palette.windowText: "white"
    palette.text: "white"
    palette.base: "#FF1F2430"
    // The open list's current row in the look's accent, not the style's blue.
    palette.highlight: Theme.colors.accent
    palette.highlightedText: Theme.colors.onAccent
    displayText: label + ": " + (currentIndex > 0 ? currentText : "All")
    onActivated: idx => facetBox.chosen(idx)
    // A select key opened the list: its release is this key's, not a choice.
    property bool openedByKey: false
    Keys.onReleased: event => {
        if (facetBox.openedByKey && DpadKeys.isSelectKey(event.key)) {
            facetBox.openedByKey = false
            event.accepted = true
        }
    }
    Keys.onPressed: event => {
        // Select or Return opens the closed box, as Space does.
        if (!facetBox.popup.visible && DpadKeys.isActivateKey(event)) {
            facetBox.openedByKey = true
            facetBox.popup.open()
            event.accepted = true
            return
        }
        const up = DpadKeys.isUpKey(event.key)
        if (facetBox.popup.visible || !(up || DpadKeys.isDownKey(event.key)) || typeof facetBox.verticalAction !== "function")
            return
        event.accepted = true
        facetBox.verticalAction(up)
    }
    // The box's frame while it has the keys.
    Rectangle {
        objectName: "guideFacetFocusFrame"
        anchors.fill: parent
        z: 2
        visible: facetBox.activeFocus
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.accent
    }
}
