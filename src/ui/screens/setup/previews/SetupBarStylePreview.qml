import QtQuick
import TarvoTV
import TarvoTV.Design

// The bottom-bar step's miniature of a style (value: 0 dock, 1 split,
// 2 strip): the real bar of that style over the home rows.
SetupPreviewFrame {
    id: preview
    property var look: ({})
    readonly property int barStyle: value === undefined ? 0 : value
    skeleton: PreviewNavSketch { kind: preview.barStyle === 1 ? "split" : preview.barStyle === 2 ? "strip" : "dock" }
    live: PreviewBottomBar { barStyle: preview.barStyle; userName: preview.look.userName || "" }
}
