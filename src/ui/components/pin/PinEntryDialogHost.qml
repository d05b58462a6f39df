import QtQuick
import TarvoTV

// Shows the PIN dialogs asked for by code that is not a view (PinPrompts).
// Placed once in the root window.
Item {
    id: host
    Component {
        id: dialogComponent
        PinEntryDialog {
            onFinished: destroy()
        }
    }
    Connections {
        target: PinPrompts
        function onRequested(pinEntry) {
            const dialog = dialogComponent.createObject(host)
            dialog.show(pinEntry)
        }
    }
}
