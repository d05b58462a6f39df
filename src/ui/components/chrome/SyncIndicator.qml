import QtQuick
import TarvoTV
import TarvoTV.Design

// The offline sync of user data: nothing while idle, a turning sync glyph
// while it runs, then a done or problem glyph.
Item {
    id: indicator
    // "idle", "syncing", "done" or "error".
    property string syncState: "idle"
    visible: syncState !== "idle"
    implicitWidth: visible ? 18 : 0
    implicitHeight: visible ? 18 : 0

    ChromeIcon {
        anchors.centerIn: parent
        size: 18
        icon: indicator.syncState === "done" ? "cloud_done" : indicator.syncState === "error" ? "sync_problem" : "sync"
        color: indicator.syncState === "done" ? Theme.semantic.statusAvailable
             : indicator.syncState === "error" ? Theme.semantic.statusPending
             : Theme.withOpacity(Theme.colors.onSurface, 0.7)
        RotationAnimation on rotation {
            running: indicator.syncState === "syncing"
            from: 0; to: 360; duration: 1000; loops: Animation.Infinite
        }
    }
}
