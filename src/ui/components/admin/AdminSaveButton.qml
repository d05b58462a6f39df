import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The full-width save button: while saving it is disabled and shows only a
// spinner.
FocusScope {
    id: button

    property string label
    property bool saving: false
    signal pressed()

    implicitWidth: 360
    implicitHeight: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (!saving) button.pressed()
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat && !button.saving)
                button.pressed()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(14)
        color: FocusTheme.accent
        opacity: button.saving ? 0.6 : 1
    }
    FocusRing { anchors.fill: parent; focused: button.activeFocus; radius: 14; ringColor: FocusTheme.onSurface }
    BusyIndicator {
        anchors.centerIn: parent
        visible: button.saving
        running: visible
        width: 20
        height: 20
    }
    Text {
        anchors.centerIn: parent
        visible: !button.saving
        textFormat: Text.PlainText
        text: button.label
        color: FocusTheme.surface
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
    MouseArea {
        anchors.fill: parent
        enabled: !button.saving
        onClicked: button.pressed()
    }
}
