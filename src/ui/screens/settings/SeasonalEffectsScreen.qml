import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Seasonal Effects": which particle effect home shows, and how dense.
SettingsCategoryPage {
    id: screen
    objectName: "seasonalEffectsScreen"
    heading: L10n.tr.seasonalEffects

    SettingsSectionHeader { title: L10n.tr.seasonalEffects }
    StringPickerPreferenceTile {
        key: "seasonal_surprise"
        title: L10n.tr.settingsSeasonalSurprise
        icon: "auto_awesome"
        options: [{ value: "none", label: L10n.tr.none }, { value: "snow", label: L10n.tr.snow },
                  { value: "christmas", label: L10n.tr.seasonalChristmas }, { value: "fireworks", label: L10n.tr.fireworks },
                  { value: "confetti", label: L10n.tr.confetti }, { value: "petals", label: L10n.tr.seasonalPetals },
                  { value: "fireflies", label: L10n.tr.seasonalFireflies }, { value: "leaves", label: L10n.tr.fallingLeaves },
                  { value: "halloween", label: L10n.tr.seasonalHalloween }]
    }
    StringPickerPreferenceTile {
        key: "seasonal_density"
        title: L10n.tr.seasonalDensity
        icon: "grain"
        options: [{ value: "light", label: L10n.tr.seasonalDensityLight },
                  { value: "normal", label: L10n.tr.adminTrickplayPriorityNormal },
                  { value: "heavy", label: L10n.tr.seasonalDensityHeavy }]
    }
}
