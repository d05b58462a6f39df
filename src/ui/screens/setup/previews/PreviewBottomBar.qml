import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The real bottom bar of a style (a SetupWizardViewModel.BarStyle) over the
// rows of a miniature: fixed tabs, home selected, no input.
Item {
    id: root
    property var items: []
    property int barStyle: SetupWizardViewModel.DockBar
    property string userName
    BottomNavPreviewItems { id: tabs; split: root.barStyle === SetupWizardViewModel.SplitBar }
    BottomNavTheme { id: barTheme; preview: true }

    PreviewNavRows { anchors.fill: parent; items: root.items; topInset: 24 }
    Loader {
        objectName: "setupPreviewBottomBar"
        width: parent.width
        anchors.bottom: parent.bottom
        enabled: false
        Accessible.ignored: true
        sourceComponent: root.barStyle === SetupWizardViewModel.SplitBar ? split : root.barStyle === SetupWizardViewModel.StripBar ? strip : dock
    }
    Component {
        id: dock
        DockBarView {
            items: tabs.items; selectedIndex: 0; theme: barTheme
            bottomPadding: 24; sideInset: 0; barVisible: true; userName: root.userName
        }
    }
    Component {
        id: split
        SplitBarView {
            items: tabs.items; selectedIndex: 0; theme: barTheme
            bottomPadding: 24; sideInset: 0; barVisible: true; userName: root.userName
            searchLabel: L10n.tr.search; searchSelected: false; collapsed: false
        }
    }
    Component {
        id: strip
        StripBarView {
            items: tabs.items; selectedIndex: 0; theme: barTheme
            bottomPadding: 24; sideInset: 0; barVisible: true; userName: root.userName
        }
    }
}
