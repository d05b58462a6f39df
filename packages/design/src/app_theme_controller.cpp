/*
 * Keeps the registry's active theme and OLED tuning in step with the stored preferences and
 * announces changes. The coroutines write the preferences first and then go through apply(), which
 * validates the choice, updates the registry and emits changed(). A valid custom theme id outranks
 * the visual theme.
 */
#include "design/app_theme_controller.h"

#include "design/builtin_themes.h"

#include <QCoro/QCoroTask>

namespace tarvo {

ThemePreferences::~ThemePreferences() = default;

AppThemeController::AppThemeController(ThemePreferences &preferences, ThemeRegistry &registry, QObject *parent)
    : QObject(parent)
    , m_prefs(preferences)
    , m_registry(registry)
{
    // Sets the state directly instead of through apply(), so changed() is not emitted during
    // construction.
    const QString customId = customIdFromPreferences();
    m_visualTheme = m_prefs.visualTheme();
    m_oledMode = m_prefs.oledMode();
    m_customThemeId = validCustomId(customId);
    const QString themeId = m_customThemeId.isEmpty() ? builtinThemeIdFor(m_visualTheme) : m_customThemeId;
    m_registry.setActiveById(m_registry.resolveById(themeId)->id);
    m_registry.setOledTuning(oledTuningFor(m_oledMode));
    m_spec = m_registry.active();
}

AppThemeController::~AppThemeController() = default;

QString AppThemeController::customIdFromPreferences() const
{
    // The default custom theme applies only while neither choice has been stored; a stored visual
    // theme alone is enough to rule it out.
    if (!m_prefs.hasStoredCustomThemeId() && !m_prefs.hasStoredVisualTheme())
        return QString::fromLatin1(kDefaultCustomThemeId);
    return m_prefs.customThemeId();
}

QString AppThemeController::validCustomId(const QString &customId) const
{
    // Built-in ids are turned down because m_visualTheme stands for those themes.
    if (customId.isEmpty() || BuiltinThemes::isReserved(customId) || !m_registry.isAvailable(customId))
        return QString();
    return customId;
}

bool AppThemeController::apply(VisualThemeId theme, const QString &customId, OledMode mode)
{
    const QString kept = validCustomId(customId);
    const QString themeId = kept.isEmpty() ? builtinThemeIdFor(theme) : kept;
    const QString specId = m_registry.resolveById(themeId)->id;
    // Compares the id that would be kept, so an unknown stored id does not notify again and again.
    if (m_spec && specId == m_spec->id && theme == m_visualTheme && kept == m_customThemeId
        && mode == m_oledMode)
        return false;
    m_visualTheme = theme;
    m_customThemeId = kept;
    m_oledMode = mode;
    m_registry.setActiveById(specId);
    m_registry.setOledTuning(oledTuningFor(mode));
    // Read after both registry calls so that it reflects them, and before the signal so that
    // listeners find the new state.
    m_spec = m_registry.active();
    emit changed();
    return true;
}

void AppThemeController::refreshFromPreferences()
{
    apply(m_prefs.visualTheme(), customIdFromPreferences(), m_prefs.oledMode());
}

void AppThemeController::applyStored(const QString &customId)
{
    apply(m_prefs.visualTheme(), customId, m_prefs.oledMode());
}

QCoro::Task<void> AppThemeController::applyThemeSelection(VisualThemeId theme)
{
    co_await m_prefs.setVisualTheme(theme);
    // Cleared because a stored custom id would win over the new theme at the next
    // refreshFromPreferences().
    co_await m_prefs.setCustomThemeId(QString());
    co_await m_prefs.setFocusColor(AppTheme::focusColorFor(theme));
    apply(theme, QString(), m_prefs.oledMode());
}

// The id is taken by value: the coroutine may suspend and outlive a caller's string. An empty or
// unknown id clears the stored one and falls back to the stored visual theme.
QCoro::Task<void> AppThemeController::applyCustomTheme(QString id)
{
    if (const auto builtin = visualThemeForBuiltinId(id)) {
        co_await applyThemeSelection(*builtin);
        co_return;
    }
    if (!id.isEmpty() && m_registry.isAvailable(id)) {
        co_await m_prefs.setCustomThemeId(id);
        applyStored(id);
        co_return;
    }
    co_await m_prefs.setCustomThemeId(QString());
    applyStored(QString());
}

QCoro::Task<void> AppThemeController::applyThemeById(QString id)
{
    if (const auto builtin = visualThemeForBuiltinId(id)) {
        co_await applyThemeSelection(*builtin);
    } else if (m_registry.isAvailable(id)) {
        co_await applyCustomTheme(id);
    } else {
        // Unlike applyCustomTheme(), an unknown id here selects Velkora and stores that choice.
        co_await applyThemeSelection(VisualThemeId::Velkora);
    }
}

} // namespace tarvo
