import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// An action row of the diagnostics page: runs only while enabled; a
// destructive one is drawn in the status colour; `busy` shows a spinner.
SettingsListTile {
    id: tile

    property bool actionEnabled: true
    property bool destructive: false
    property bool busy: false
    property bool expands: false

    Accessible.role: Accessible.Button
    opacity: actionEnabled ? 1 : 0.38
    tapAction: null
    trailing: Component {
        Item {
            width: 24
            height: 24
            BusyIndicator { anchors.fill: parent; visible: tile.busy; running: tile.busy }
            SfSymbol {
                anchors.centerIn: parent
                visible: !tile.busy
                icon: tile.expands ? "expand_more" : tile.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                size: 20
                color: FocusTheme.onSurface
            }
        }
    }
}
