import QtQuick
import TarvoTV
import TarvoTV.Design

// The bottom-bar step's miniature of a style (value: a
// SetupWizardViewModel.BarStyle): the real bar of that style over the home
// rows.
SetupPreviewFrame {
    id: preview
    property var look: ({})
    readonly property int barStyle: value === undefined ? SetupWizardViewModel.DockBar : value
    skeleton: PreviewNavSketch { kind: preview.barStyle === SetupWizardViewModel.SplitBar ? "split" : preview.barStyle === SetupWizardViewModel.StripBar ? "strip" : "dock" }
    live: PreviewBottomBar { barStyle: preview.barStyle; userName: preview.look.userName || "" }
}
