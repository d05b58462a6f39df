/*
 * Ties the stored preferences to the theme controller and the interface look. Construction applies
 * the stored interface style and glass quality; after that, each change signal from the
 * preferences refreshes the controller and applies both again. The controller is given an adapter
 * that reads and writes the preferences, casting between the design package's enums and the stored
 * ones. The controller's own change signal is passed on as the binding's.
 */
#include "ui/theme/theme_binding.h"

#include "design/app_theme_controller.h"
#include "design/theme_spec.h"
#include "design/ui_idiom.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

namespace tarvo {

// The theme choices as the design package reads them. Both sides list the
// choices in the same order, so values convert by position.
class PreferenceThemeSource : public ThemePreferences {
public:
    explicit PreferenceThemeSource(UserPreferences &prefs) : m_prefs(prefs) {}

    VisualThemeId visualTheme() const override
    {
        // The cast goes through int because the two enums are distinct types; inserting or moving
        // an entry on one side alone would silently turn one theme into another.
        return static_cast<VisualThemeId>(int(m_prefs.get(PreferenceDeclarations::visualTheme)));
    }
    bool hasStoredVisualTheme() const override
    {
        return m_prefs.containsPreference(PreferenceDeclarations::visualTheme);
    }
    QString customThemeId() const override { return m_prefs.get(PreferenceDeclarations::customThemeId); }
    bool hasStoredCustomThemeId() const override
    {
        return m_prefs.containsPreference(PreferenceDeclarations::customThemeId);
    }
    OledMode oledMode() const override
    {
        return static_cast<OledMode>(int(m_prefs.get(PreferenceDeclarations::oledMode)));
    }
    QCoro::Task<void> setVisualTheme(VisualThemeId theme) override
    {
        return m_prefs.set(PreferenceDeclarations::visualTheme, static_cast<pref::VisualThemeId>(int(theme)));
    }
    QCoro::Task<void> setCustomThemeId(const QString &id) override
    {
        return m_prefs.set(PreferenceDeclarations::customThemeId, id);
    }
    QCoro::Task<void> setFocusColor(AppTheme::Value color) override
    {
        return m_prefs.set(PreferenceDeclarations::focusColor, static_cast<pref::AppTheme>(int(color)));
    }

private:
    UserPreferences &m_prefs;
};

ThemeBinding::ThemeBinding(std::shared_ptr<UserPreferences> preferences, ThemeRegistry &registry,
                           InterfaceLook &look, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_look(look)
{
    m_look.setPlatformProbe([] { return PlatformDetection::isTV(); },
                            [] { return PlatformDetection::useMobileUi(); });
    // The controller is handed a reference to the source, so the source is made first; as the
    // earlier member of the class it is also destroyed after the controller.
    m_source = std::make_unique<PreferenceThemeSource>(*m_preferences);
    m_controller = std::make_unique<AppThemeController>(*m_source, registry);
    connect(m_controller.get(), &AppThemeController::changed, this, &ThemeBinding::themeChanged);
    connect(m_preferences.get(), &UserPreferences::changed, this, &ThemeBinding::syncFromPreferences);
    // The connection above only reports later changes, so the values already stored are applied
    // here directly.
    m_look.setOverride(static_cast<InterfaceStyle>(int(m_preferences->get(PreferenceDeclarations::interfaceStyle))));
    m_look.applyGlass(static_cast<GlassQualityMode>(int(m_preferences->get(PreferenceDeclarations::glassQuality))));
}

ThemeBinding::~ThemeBinding() = default;

bool ThemeBinding::pixelTheme() const
{
    // With no current spec the answer is false, not an error.
    const auto spec = m_controller->spec();
    return spec && spec->isPixel;
}

void ThemeBinding::syncFromPreferences()
{
    m_controller->refreshFromPreferences();
    m_look.setOverride(static_cast<InterfaceStyle>(int(m_preferences->get(PreferenceDeclarations::interfaceStyle))));
    m_look.applyGlass(static_cast<GlassQualityMode>(int(m_preferences->get(PreferenceDeclarations::glassQuality))));
}

} // namespace tarvo
