/*
 * Holds the root window's derived state in one process-wide object that QML and C++ share.
 * attach() subscribes to the scale and language preferences, and each change runs
 * syncFromPreferences(), which compares the new values with the stored ones and signals only real
 * differences. The pixel theme and the first frame are pushed in through setters, and the text
 * scale is computed on each read from the stored scale and theme flag.
 */
#include "app/root_window_state.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>

namespace tarvo {

RootWindowState::RootWindowState(QObject *parent) : QObject(parent) {}

RootWindowState *RootWindowState::instance()
{
    // Allocated once and never deleted, so it outlasts every QML engine and is not destroyed
    // during static teardown.
    static RootWindowState *state = new RootWindowState();
    return state;
}

RootWindowState *RootWindowState::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership an engine would delete the singleton on its own destruction, leaving
    // instance() dangling for the next engine.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void RootWindowState::attach(UserPreferences *preferences, L10n *l10n)
{
    m_l10n = l10n;
    // The QPointer is null if the earlier preferences are already destroyed; otherwise their watch
    // is dropped, so that only the new ones drive this object.
    if (m_preferences)
        disconnect(m_preferences, nullptr, this, nullptr);
    m_preferences = preferences;
    if (m_preferences)
        m_preferences->watch(this, [this] { syncFromPreferences(); }, PreferenceDeclarations::desktopUiScale,
                             PreferenceDeclarations::languageOverride);
    // Takes in the current values at once. With null preferences this returns early and the last
    // values stay.
    syncFromPreferences();
}

void RootWindowState::syncFromPreferences()
{
    if (!m_preferences)
        return;
    const double scale = pref::scaleFactor(m_preferences->get(PreferenceDeclarations::desktopUiScale));
    const QString language = m_preferences->get(PreferenceDeclarations::languageOverride);
    bool changedAny = false;
    if (scale != m_desktopScale) {
        m_desktopScale = scale;
        changedAny = true;
    }
    if (language != m_languageOverride) {
        m_languageOverride = language;
        // Set before the direction is worked out below, which reads the localizations now in
        // force.
        setLanguageOverride(language);
        if (m_l10n)
            m_l10n->refresh();
    }
    // The direction of the language shown: the override, else the system's.
    const bool rightToLeft = directionOf(currentAppLocalizations().localeName()) == Qt::RightToLeft;
    if (rightToLeft != m_rightToLeft) {
        m_rightToLeft = rightToLeft;
        // The application-wide direction changes before the signal, so its receivers already see
        // the new one.
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        emit rightToLeftChanged();
    }
    // Signalled last, when language and direction are up to date too.
    if (changedAny)
        emit textScaleChanged();
}

Qt::LayoutDirection RootWindowState::directionOf(const QString &localeName)
{
    return QLocale(localeName).textDirection();
}

double RootWindowState::textScaleFor(double desktopScaleFactor, bool pixelTheme)
{
    // A desktop factor of 1.5 gives 0.9 with a pixel theme and stays 1.5 without.
    return desktopScaleFactor * (pixelTheme ? 0.6 : 1.0);
}

double RootWindowState::textScale() const { return textScaleFor(m_desktopScale, m_pixelTheme); }
bool RootWindowState::isTV() const { return PlatformDetection::isTV(); }

void RootWindowState::setPixelTheme(bool pixel)
{
    if (pixel == m_pixelTheme)
        return;
    m_pixelTheme = pixel;
    emit pixelThemeChanged();
    // textScale() depends on the theme flag as well, so its bindings have to be told too.
    emit textScaleChanged();
}

bool RootWindowState::castMiniPlayerHidden(const QString &path)
{
    static const QStringList exact{QStringLiteral("/live-tv/player"), QStringLiteral("/"),
                                   QStringLiteral("/server-select"), QStringLiteral("/server"),
                                   QStringLiteral("/login")};
    // Only "/player/" matches as a prefix: "/player/7" hides the mini player, while "/server/7"
    // does not. "/" has to match exactly, since as a prefix it would cover every path.
    return path.startsWith(QLatin1String("/player/")) || exact.contains(path);
}

void RootWindowState::setFirstFrameShown(bool shown)
{
    if (m_firstFrameShown == shown)
        return;
    m_firstFrameShown = shown;
    emit firstFrameShownChanged();
}

} // namespace tarvo
