import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The random-pick overlay over the current page: up to five cards, the
// selected one's title and facts, and the library, reshuffle and genre
// actions. Each opening makes a new state; closing drops it. What a key or a
// tap leads to is the state's (ShuffleOverlayState).
FocusRestoringDialog {
    id: overlay
    objectName: "shuffleOverlay"
    barrierColor: Theme.withOpacity(Theme.colors.scrim, 0.7)
    readonly property ShuffleOverlayState state: holder.item ? holder.item.state : null
    property string pendingLocation

    onAboutToShow: { pendingLocation = ""; holder.active = true }
    onClosed: {
        if (holder.item)
            holder.item.state.close()
        holder.active = false
        if (pendingLocation.length > 0) {
            const location = pendingLocation
            pendingLocation = ""
            Qt.callLater(() => AppRouter.push(location))
        }
    }

    Loader {
        id: holder
        active: false
        // No size of its own: the panel sizes itself from the window.
        sourceComponent: ShuffleOverlayPanel {
            windowWidth: overlay.parent ? overlay.parent.width : 1280
            windowHeight: overlay.parent ? overlay.parent.height : 800
            onCloseRequested: overlay.close()
            onOpenRequested: location => { overlay.pendingLocation = location; overlay.close() }
        }
    }
}
