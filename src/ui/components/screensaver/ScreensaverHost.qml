import QtQuick
import QtQuick.Controls
import TarvoTV

// The screensaver above everything, dialogs included: on the window's overlay
// with the highest z. While it shows, a press anywhere hides it and reaches
// nothing beneath; every showing builds a fresh view. It takes no focus: the
// focused control stays as it was, and keys reach the screensaver first.
Item {
    id: host
    parent: Overlay.overlay
    anchors.fill: parent
    z: 1000000
    // The press that hides it keeps the host up until its release, so that
    // the release does not reach the page either.
    visible: ScreensaverServices.visible || catcher.pressed

    MouseArea {
        id: catcher
        anchors.fill: parent
        enabled: host.visible
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
        onPressed: mouse => {
            mouse.accepted = true
            ScreensaverServices.dismiss()
        }
        onWheel: wheel => { wheel.accepted = true }
    }
    Loader {
        id: view
        objectName: "screensaverView"
        anchors.fill: parent
        active: ScreensaverServices.visible
        source: "qrc:/TarvoTV/ui/components/screensaver/ScreensaverView.qml"
    }
}
