import QtQuick
import TarvoTV
import TarvoTV.Design

// A list tile that the select keys activate (on key-down, while enabled) and
// a tap activates; on TV it shows the settings-tile focus highlight.
FocusScope {
    id: root

    property bool autofocus: false
    // Icon names of the leading and trailing glyphs; none when empty.
    property string leadingIcon
    property string title
    property string subtitle
    property string trailingIcon
    property real trailingIconSize: 24
    property color trailingIconColor: FocusTheme.onSurface
    property color leadingIconColor: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.78)
    property color titleColor: FocusTheme.onSurface
    property real contentPadding: 16
    property real tvPadding: 0
    property bool settingsIcon: false
    property var tapAction: null
    // A long press's action; without one a long press is a tap.
    property var longPressAction: null
    readonly property bool highlighted: activeFocus && InputModeTracker.showFocusVisuals(activeFocus)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: Math.max(56, column.implicitHeight + 16)
    activeFocusOnTab: enabled

    function activate() {
        if (!(enabled && typeof tapAction === "function"))
            return false
        tapAction()
        return true
    }

    Component.onCompleted: if (autofocus) forceActiveFocus()

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key) || !root.enabled || typeof root.tapAction !== "function")
            return
        if (!event.isAutoRepeat)
            root.tapAction()
        event.accepted = true
    }
    Keys.onReleased: event => {
        if (DpadKeys.isSelectKey(event.key) && root.enabled && typeof root.tapAction === "function")
            event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: root.tvPadding
        radius: 10
        color: root.highlighted ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
                                : "transparent"
        border.width: root.highlighted ? FocusTheme.focusBorderWidth : 0
        border.color: FocusEnvironment.focusColor
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: root.contentPadding
        anchors.rightMargin: root.contentPadding
        spacing: 16
        opacity: root.enabled ? 1.0 : 0.5
        SfSymbol {
            visible: root.leadingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: root.leadingIcon
            size: 20
            color: root.leadingIconColor
        }
        Column {
            id: column
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (root.leadingIcon.length > 0 ? 36 : 0) - (trailingGlyph.visible ? trailingGlyph.width + 16 : 0)
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 16
                color: root.titleColor
                elide: Text.ElideRight
            }
            Text {
                visible: root.subtitle.length > 0
                width: parent.width
                textFormat: Text.PlainText
                text: root.subtitle
                font.pixelSize: 13
                color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                wrapMode: Text.WordWrap
            }
        }
        SfSymbol {
            id: trailingGlyph
            visible: root.trailingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: root.trailingIcon
            size: root.trailingIconSize
            color: root.trailingIconColor
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        onClicked: if (typeof root.tapAction === "function") root.tapAction()
        onPressAndHold: mouse => {
            if (typeof root.longPressAction === "function")
                root.longPressAction()
            else
                mouse.accepted = false
        }
    }
}
