import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// A chat photo full size: a focus-restoring dialog 24 pixels from the
// window's edges holding the photo scaled to fit, which can be panned and
// zoomed (pinch, wheel, + and -). The viewer takes the focus; a select
// key-down closes the dialog.
FocusRestoringDialog {
    id: dialog
    objectName: "photoViewerDialog"
    property var bytes

    width: parent ? parent.width - 48 : 800
    height: parent ? parent.height - 48 : 600

    Rectangle {
        width: dialog.width
        height: dialog.height
        color: "black"
        radius: 12
        clip: true

        Flickable {
            id: viewer
            objectName: "photoViewer"
            anchors.fill: parent
            focus: true
            clip: true
            property real zoom: 1
            contentWidth: Math.max(width, fitted.width * zoom)
            contentHeight: Math.max(height, fitted.height * zoom)
            Accessible.role: Accessible.Graphic
            Accessible.name: L10n.tr.playlistTypePhoto
            Accessible.focusable: true

            function zoomBy(factor) { zoom = Math.max(1, Math.min(6, zoom * factor)) }

            Keys.onPressed: event => {
                if (DpadKeys.isSelectKey(event.key)) {
                    if (!event.isAutoRepeat)
                        dialog.close()
                    event.accepted = true
                } else if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
                    viewer.zoomBy(1.25)
                    event.accepted = true
                } else if (event.key === Qt.Key_Minus) {
                    viewer.zoomBy(0.8)
                    event.accepted = true
                }
            }
            Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

            Item {
                width: viewer.contentWidth
                height: viewer.contentHeight
                ChatPhoto {
                    id: fitted
                    anchors.centerIn: parent
                    width: implicitWidth
                    height: implicitHeight
                    scale: viewer.zoom
                    bytes: dialog.bytes !== undefined && dialog.bytes !== null ? dialog.bytes : ""
                    maximumWidth: viewer.width
                    maximumHeight: viewer.height
                    radius: 0
                }
            }
            PinchHandler {
                target: null
                onActiveScaleChanged: viewer.zoom = Math.max(1, Math.min(6, activeScale))
            }
            WheelHandler {
                onWheel: event => viewer.zoomBy(event.angleDelta.y > 0 ? 1.1 : 0.9)
            }
        }
    }
    onOpened: viewer.forceActiveFocus()
}
