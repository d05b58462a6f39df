import QtQuick
import TarvoTV
import TarvoTV.Design

// A labelled dialog button of the chrome: filled while focused, a chip
// otherwise; select or enter runs it once per press.
FocusScope {
    id: button
    property string text
    // An optional icon of the icon font before the label.
    property string icon
    // Or the mark of a media server kind ("jellyfin" or "emby").
    property string serverMark
    property var pressAction: null
    property color accent: Theme.colors.accent
    property color textColor: Theme.colors.onSurface
    property bool destructive: false
    // A button drawn filled by its user keeps its label colour when lit and
    // takes a focus ring that stands out from the fill.
    property bool filled: false
    property color focusColor: accent
    property real minHeight: 52
    property int fontSize: 17
    // Lines the label may take before it is cut: a button beside another
    // wraps a long label rather than cut its words.
    property int maximumLines: 1

    activeFocusOnTab: enabled
    implicitWidth: content.implicitWidth + 36
    implicitHeight: Math.max(minHeight, label.implicitHeight + 28)
    // Focus shows whichever way it came (keys, pointer or code); a pointer
    // resting over it since the last key does not light it.
    readonly property bool hovered: mouse.containsMouse && InputModeTracker.pointerIsLive
    readonly property bool lit: activeFocus || hovered

    function activate() {
        if (!enabled || typeof pressAction !== "function")
            return false
        pressAction()
        return true
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(8)
        color: !button.enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.05)
             : button.lit ? Theme.withOpacity(button.accent, 0.16) : Theme.withOpacity(Theme.colors.onSurface, 0.08)
        border.width: 1
        border.color: button.hovered ? button.accent : Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Behavior on color { ColorAnimation { duration: 120 } }
    }
    FocusRing {
        objectName: "focusIndicator"
        anchors.fill: parent
        focused: button.activeFocus
        radius: Theme.radius(8)
        ringColor: button.focusColor
    }
    Row {
        id: content
        readonly property color color: !button.enabled ? Theme.withOpacity(Theme.colors.onSurface, 0.45)
             : button.destructive ? "#C62828" : button.lit && !button.filled ? button.accent : button.textColor
        anchors.centerIn: parent
        spacing: 8
        SfSymbol {
            id: leading
            visible: button.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: button.icon
            size: button.fontSize + 3
            color: content.color
        }
        // Made only for a button that shows a server mark.
        Loader {
            id: mark
            visible: active
            active: button.serverMark.length > 0
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: ServerTypeIcon {
                serverKind: button.serverMark
                size: button.fontSize + 3
                color: content.color
            }
        }
        Text {
            id: label
            visible: button.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 24 - (leading.visible ? leading.width + content.spacing : 0)
                                           - (mark.visible ? mark.width + content.spacing : 0))
            textFormat: Text.PlainText
            text: button.text
            elide: Text.ElideRight
            wrapMode: button.maximumLines > 1 ? Text.Wrap : Text.NoWrap
            maximumLineCount: button.maximumLines
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: button.fontSize
            font.weight: Font.Medium
            color: content.color
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: button.activate() }
}
