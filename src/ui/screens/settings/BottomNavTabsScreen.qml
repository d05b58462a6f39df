import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The tabs pinned to the phone's bottom bar: up to three, in order; the
// rest stay in the bar's hub. A pinned tab switched off elsewhere stays
// listed, dimmed.
SettingsCategoryPage {
    id: screen
    objectName: "bottomNavTabsScreen"
    heading: L10n.tr.bottomNavbarTabs

    BottomNavTabsScreenModel { id: tabs }

    SettingsNote { text: L10n.tr.bottomNavbarTabsDescription }
    SettingsNote { visible: tabs.splitStyle; text: L10n.tr.bottomNavbarSplitSearchNote }
    SettingsSectionHeader {
        objectName: "pinnedHeader"
        title: tabs.automatic ? L10n.tr.bottomNavbarTabsPinned + " · " + L10n.tr.bottomNavbarTabsAutomatic
                              : L10n.tr.bottomNavbarTabsPinned
    }
    Repeater {
        model: tabs.pinned
        delegate: SettingsListTile {
            id: pinnedRow
            required property int index
            required property string tab
            required property string label
            required property bool offered
            required property var model
            objectName: "pinnedTab_" + tab
            icon: model.icon
            title: label
            subtitle: offered ? "" : L10n.tr.bottomNavbarTabTurnedOff
            opacity: offered ? 1 : 0.62
            Keys.onLeftPressed: tabs.move(index, Math.max(0, index - 1))
            Keys.onRightPressed: tabs.move(index, Math.min(tabs.pinned.rowCount() - 1, index + 1))
            trailing: Component {
                Row {
                    spacing: 4
                    SettingsIconButton {
                        objectName: "moveUp"
                        glyph: "arrow_upward"
                        accessibleName: L10n.tr.moveUp
                        enabled: pinnedRow.index > 0
                        onClicked: tabs.move(pinnedRow.index, pinnedRow.index - 1)
                    }
                    SettingsIconButton {
                        objectName: "moveDown"
                        glyph: "arrow_downward"
                        accessibleName: L10n.tr.moveDown
                        enabled: pinnedRow.index < tabs.pinned.rowCount() - 1
                        onClicked: tabs.move(pinnedRow.index, pinnedRow.index + 1)
                    }
                    SettingsIconButton {
                        objectName: "removePin"
                        glyph: "remove_circle_outline"
                        accessibleName: L10n.tr.remove
                        enabled: tabs.pinned.rowCount() > 1
                        onClicked: tabs.remove(pinnedRow.index)
                    }
                }
            }
        }
    }
    SettingsSectionHeader { title: L10n.tr.bottomNavbarTabsAvailable }
    SettingsNote { objectName: "limitNote"; visible: tabs.limitReached; text: L10n.tr.bottomNavbarTabsLimit }
    Repeater {
        model: tabs.available
        delegate: SettingsListTile {
            required property string tab
            required property string label
            required property bool offered
            required property var model
            objectName: "availableTab_" + tab
            icon: model.icon
            title: label
            subtitle: offered ? "" : L10n.tr.bottomNavbarTabTurnedOff
            tileEnabled: offered && !tabs.limitReached
            trailing: Component { SfSymbol { icon: "push_pin"; size: 20; color: FocusTheme.onSurface } }
            tapAction: () => tabs.pin(tab)
        }
    }
    SettingsListTile {
        objectName: "resetTabs"
        visible: !tabs.automatic
        title: L10n.tr.bottomNavbarTabsReset
        icon: "restart_alt"
        tapAction: () => tabs.reset()
    }
}
