import QtQuick
import TarvoTV
import TarvoTV.Design

// The snack bar at the bottom of the window, or of the settings panel while
// that is open: the panel is a popup above the window's content, and shows
// the bar itself (`hosted` tells which of the two shows it).
Rectangle {
    id: bar
    objectName: "snackBar"
    property bool hosted: true
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24 + (parent && parent.bottomInset !== undefined ? parent.bottomInset : 0)
    // At most 560 wide, and 16 in from each side of a narrower window.
    readonly property real widest: Math.min(560, (parent ? parent.width : 560) - 32)
    width: Math.min(widest, row.implicitWidth + 32)
    height: row.implicitHeight + 24
    radius: Theme.radius(8)
    readonly property color errorColor: Theme.colors.error || "#d32f2f"
    // The plain bar's own surface, opaque, the same over the window and over
    // the panel: the theme's raised surface as it shows over the window's
    // background. A translucent one took the colour of what lay beneath;
    // where the raised surface is the plain one (Neon Pulse), the panel's
    // own colour, the bar lifts itself a little towards its text colour.
    readonly property color plainSurface: {
        const back = Theme.colors.background
        const raised = Qt.tint(Qt.rgba(back.r, back.g, back.b, 1), Theme.colors.surfaceVariant)
        return Qt.colorEqual(Theme.colors.surfaceVariant, Theme.colors.surface)
            ? Qt.tint(raised, Theme.withOpacity(Theme.colors.onSurface, 0.1)) : raised
    }
    readonly property color textColor: SnackBarQueue.tone === SnackBarQueue.Accent ? Theme.colors.onAccent
                                     : SnackBarQueue.tone === SnackBarQueue.Error ? "white" : Theme.colors.onSurface
    color: SnackBarQueue.tone === SnackBarQueue.Accent ? Theme.colors.accent
         : SnackBarQueue.tone === SnackBarQueue.Error ? bar.errorColor
         : bar.plainSurface
    // The plain bar's edge, in the theme's field border colour.
    border.width: SnackBarQueue.tone === SnackBarQueue.Plain ? 1 : 0
    border.color: Theme.colors.inputBorder
    visible: hosted && opacity > 0
    opacity: SnackBarQueue.showing ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 16
        BusyIndicatorDot { id: busyDot; visible: SnackBarQueue.busy }
        Text { objectName: "snackBarText"; textFormat: Text.PlainText; text: SnackBarQueue.text; color: bar.textColor; font.pixelSize: 14; width: Math.min(implicitWidth, 500, bar.widest - 32 - (busyDot.visible ? busyDot.width + row.spacing : 0)); wrapMode: Text.WordWrap }
    }
    component BusyIndicatorDot: Rectangle {
        width: 16; height: 16; radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.accent
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: visible }
    }
}
