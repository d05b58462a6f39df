import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.App
import TarvoTV.Design

// The one top-level window: the routed page inside the application-wide layers,
// scaled to a 1150-unit canvas on the TV layout.
Window {
    id: window

    width: 1280
    height: 720
    minimumWidth: 800
    minimumHeight: 500
    color: Theme.colors.background !== undefined ? Theme.colors.background : "#101014"
    title: "TarvoTV"

    readonly property bool tvScaled: AppRoot.isTV && !FormFactor.tvUiScaleIsNegligible(width)
    readonly property real tvScale: tvScaled ? FormFactor.tvUiScaleFor(width) : 1

    Item {
        id: canvas
        width: window.tvScaled ? window.width / window.tvScale : window.width
        height: window.tvScaled ? window.height / window.tvScale : window.height
        scale: window.tvScale
        transformOrigin: Item.TopLeft
        clip: window.tvScaled
        // A right-to-left language mirrors every page, the chrome and the
        // dialogs; drawn items follow the same mirroring.
        LayoutMirroring.enabled: AppRoot.rightToLeft
        LayoutMirroring.childrenInherit: true

        // What the first page does not show is loaded by its file when it is
        // wanted: a type named here, even in an inactive loader's component,
        // would load with this file, with everything it uses.
        Loader {
            anchors.fill: parent
            active: Theme.isGlass
            source: "qrc:/TarvoTV/Design/qml/GlassBackdrop.qml"
        }

        RouterView {
            id: pages
            anchors.fill: parent
        }

        // The chrome and the PIN prompt are built once the first page's first
        // frame is up: the start-up screen needs neither, and the window
        // shows sooner without them.
        Loader {
            id: chrome
            anchors.fill: parent
            active: AppRoot.firstFrameShown
            source: "qrc:/TarvoTV/ui/components/chrome/AppChrome.qml"
        }
        Binding {
            target: chrome.item
            when: chrome.status === Loader.Ready
            property: "online"
            value: AppState.isOnline
        }
        Binding {
            target: chrome.item
            when: chrome.status === Loader.Ready
            property: "serverReachable"
            value: AppState.activeServerReachable
        }

        Loader {
            anchors.fill: parent
            active: AppRoot.firstFrameShown
            source: "qrc:/TarvoTV/ui/components/pin/PinEntryDialogHost.qml"
        }
        // On TV the screensaver covers everything, dialogs too (it moves
        // itself onto the window's overlay).
        Loader {
            active: AppRoot.isTV && AppRoot.firstFrameShown
            source: "qrc:/TarvoTV/ui/components/screensaver/ScreensaverHost.qml"
        }
    }
}
