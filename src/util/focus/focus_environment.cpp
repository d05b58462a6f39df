/*
 * Answers what form factor the interface has and which focus preferences apply, and signals QML
 * when an answer changes. Form factor answers come from an override if one is set, else from
 * platform detection at each call. Setters compare first and signal only on a real change, so
 * bindings are not re-evaluated for nothing.
 */
#include "util/focus/focus_environment.h"

#include "util/focus/focus_texts.h"
#include "util/device/platform_detection.h"
#include <qml_singletons/qml_singletons.h>

#include <QJSEngine>

namespace tarvo {

FocusEnvironment::FocusEnvironment(QObject *parent)
    : QObject(parent)
{
}

FocusEnvironment *FocusEnvironment::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<FocusEnvironment>(engine, [] { return new FocusEnvironment(nullptr); });
}

bool FocusEnvironment::isTV() const
{
    return m_tvOverride.value_or(PlatformDetection::isTV());
}

// The default asks PlatformDetection rather than isTV(), so a TV override alone leaves this answer
// as it was.
bool FocusEnvironment::isPhone() const
{
    return m_phoneOverride.value_or(PlatformDetection::useMobileUi() && !PlatformDetection::isTV());
}

// Compares the answers rather than the overrides: forcing the value that detection already gives
// emits nothing.
void FocusEnvironment::setTvOverride(std::optional<bool> tv)
{
    const bool was = isTV();
    m_tvOverride = tv;
    if (isTV() != was)
        emit formFactorChanged();
}

void FocusEnvironment::setPhoneOverride(std::optional<bool> phone)
{
    const bool was = isPhone();
    m_phoneOverride = phone;
    if (isPhone() != was)
        emit formFactorChanged();
}

void FocusEnvironment::setFocusColor(const QColor &color)
{
    if (m_focusColor == color)
        return;
    m_focusColor = color;
    emit focusColorChanged();
}

void FocusEnvironment::setCardFocusExpansion(bool expand)
{
    if (m_cardFocusExpansion == expand)
        return;
    m_cardFocusExpansion = expand;
    emit cardFocusExpansionChanged();
}

void FocusEnvironment::setPreferSystemImeKeyboard(bool prefer)
{
    if (m_preferSystemIme == prefer)
        return;
    m_preferSystemIme = prefer;
    emit preferSystemImeKeyboardChanged();
}

void FocusEnvironment::setGlassLookActive(bool active)
{
    if (m_glassLook == active)
        return;
    m_glassLook = active;
    emit glassLookActiveChanged();
}

void FocusEnvironment::setAnimationsDisabled(bool disabled)
{
    if (m_animationsDisabled == disabled)
        return;
    m_animationsDisabled = disabled;
    emit animationsDisabledChanged();
}

QString FocusEnvironment::text(const QString &key, const QString &english) const
{
    // The temporary byte arrays live until the call returns, so FocusTexts::text gets valid
    // pointers during the call.
    return FocusTexts::text(key.toLatin1().constData(), english.toUtf8().constData());
}

int FocusEnvironment::navigationAnimationDuration() const
{
    return m_durationProvider ? m_durationProvider() : kDefaultNavigationDurationMs;
}

// An empty provider brings back the 150 ms default. The signal covers the swap only: a provider
// whose own value changes later is not announced from here.
void FocusEnvironment::setNavigationDurationProvider(std::function<int()> provider)
{
    const int was = navigationAnimationDuration();
    m_durationProvider = std::move(provider);
    if (navigationAnimationDuration() != was)
        emit navigationAnimationDurationChanged();
}

} // namespace tarvo
