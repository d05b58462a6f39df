import QtQuick
import TarvoTV
import TarvoTV.Design

// A compact text or icon button of the administration panels.
FocusScope {
    id: button

    property string text: ""
    property string icon: ""
    property string accessibleName: text
    property bool filled: false
    // The icon's and label's colour of an unfilled button (a destructive
    // action's is the error colour).
    property color tint: FocusTheme.onSurface
    // A running action: a spinning ring in place of the icon.
    property bool busy: false
    signal pressed()

    width: visible ? Math.max(40, content.implicitWidth + 24) : 0
    height: 40
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.pressed()
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                button.pressed()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(10)
        color: button.filled ? FocusTheme.accent
               : mouse.containsMouse ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08) : "transparent"
    }
    FocusRing {
        anchors.fill: parent
        focused: button.activeFocus
        radius: 10
        ringColor: button.filled ? FocusTheme.onSurface : FocusTheme.resolveColor(undefined)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: (button.icon !== "" || button.busy) && button.text !== "" ? 6 : 0
        BusyIndicatorRing {
            objectName: "adminPanelButtonBusy"
            visible: button.busy
            anchors.verticalCenter: parent.verticalCenter
            size: 18
        }
        SfSymbol {
            visible: button.icon !== "" && !button.busy
            anchors.verticalCenter: parent.verticalCenter
            icon: button.icon
            size: 16
            color: button.filled ? FocusTheme.surface : button.tint
        }
        Text {
            visible: button.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.text
            color: button.filled ? FocusTheme.surface : button.tint
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: button.pressed() }
}
