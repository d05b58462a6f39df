import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Seasonal Row": the row of holiday films on home, its country and the
// holidays it leaves out.
SettingsCategoryPage {
    id: screen
    objectName: "seasonalRowScreen"
    heading: L10n.tr.seasonalRow

    readonly property int rev: category.revision

    SwitchPreferenceTile {
        objectName: "seasonalRowEnabled"
        key: "seasonal_row_enabled"
        title: L10n.tr.seasonalRow
        subtitle: L10n.tr.seasonalRowDescription
        icon: "celebration"
        onValue: v => screen.category.syncSeasonalSection(v)
    }
    StringPickerPreferenceTile {
        key: "seasonal_row_country"
        title: L10n.tr.adminSdCountry
        icon: "public"
        options: [{ value: "auto", label: L10n.tr.bottomNavbarTabsAutomatic },
                  { value: "US", label: L10n.tr.countryUnitedStates },
                  { value: "CA", label: L10n.tr.countryCanada },
                  { value: "other", label: L10n.tr.seasonalRowCountryOther }]
    }
    SettingsSectionHeader { title: L10n.tr.seasonalRowHolidays }
    Repeater {
        model: screen.category.seasonalHolidays()
        delegate: SettingsListTile {
            required property var modelData
            required property int index
            // Follows every write without building the row again.
            readonly property bool hidden: screen.rev >= 0 && screen.category.seasonalHolidays()[index].hidden
            objectName: "holiday_" + modelData.id
            title: modelData.title
            icon: hidden ? "check_box_outline_blank" : "check_box"
            trailing: Component { Item {} }
            tapAction: () => screen.category.toggleHoliday(modelData.id)
        }
    }
    SettingsNote { text: L10n.tr.seasonalRowHolidaysHint }
}
