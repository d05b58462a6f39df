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
    color: SnackBarQueue.tone === SnackBarQueue.Accent ? Theme.colors.accent
         : SnackBarQueue.tone === SnackBarQueue.Error ? bar.errorColor
         : Theme.withOpacity(Theme.colors.surfaceVariant, 0.97)
    visible: hosted && opacity > 0
    opacity: SnackBarQueue.showing ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 16
        BusyIndicatorDot { id: busyDot; visible: SnackBarQueue.busy }
        Text { textFormat: Text.PlainText; text: SnackBarQueue.text; color: SnackBarQueue.tone === SnackBarQueue.Accent ? Theme.colors.onAccent : SnackBarQueue.tone === SnackBarQueue.Error ? "white" : Theme.colors.onSurface; font.pixelSize: 14; width: Math.min(implicitWidth, 500, bar.widest - 32 - (busyDot.visible ? busyDot.width + row.spacing : 0)); wrapMode: Text.WordWrap }
    }
    component BusyIndicatorDot: Rectangle {
        width: 16; height: 16; radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.accent
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: visible }
    }
}
