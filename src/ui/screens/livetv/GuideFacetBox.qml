import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A facet's drop-down off TV: "All" and the facet's values with their
// channel counts. Up and Down leave the closed box (they would change its
// choice) through `verticalAction(up)`.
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
    displayText: label + ": " + (currentIndex > 0 ? currentText : "All")
    onActivated: idx => facetBox.chosen(idx)
    Keys.onPressed: event => {
        const up = DpadKeys.isUpKey(event.key)
        if (facetBox.popup.visible || !(up || DpadKeys.isDownKey(event.key)) || typeof facetBox.verticalAction !== "function")
            return
        event.accepted = true
        facetBox.verticalAction(up)
    }
}
