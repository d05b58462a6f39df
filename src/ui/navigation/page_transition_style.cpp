#include "ui/navigation/page_transition_style.h"

#include "design/app_theme.h"
#include "design/theme_tokens.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"

#include <cmath>

namespace tarvo {

namespace {

// The curve that runs `curve` backwards in time: a leaving page's value goes
// from 1 to 0 along the theme's reverse curve read from its end. An ease-in
// read from its end is an ease-out; a symmetric curve stays itself.
QEasingCurve::Type backwards(QEasingCurve::Type curve)
{
    // The named curves come in fours from InQuad: in, out, in-out, out-in.
    static_assert(QEasingCurve::OutQuad == QEasingCurve::InQuad + 1 && QEasingCurve::InCubic == QEasingCurve::InQuad + 4
                  && QEasingCurve::OutInBounce == QEasingCurve::InQuad + 39);
    if (curve < QEasingCurve::InQuad || curve > QEasingCurve::OutInBounce)
        return curve;
    switch ((curve - QEasingCurve::InQuad) % 4) {
    case 0: return QEasingCurve::Type(curve + 1);
    case 1: return QEasingCurve::Type(curve - 1);
    default: return curve;
    }
}

int share(int duration, double fraction) { return int(std::lround(duration * fraction)); }

} // namespace

PageTransitionLook pageTransitionLook(pref::PageTransitionSpeed speed, AppUiIdiom idiom)
{
    // Both sides list the speeds in the same order.
    const PageTransitionSpec spec = AppTheme::pageTransition(static_cast<PageTransitionSpeed>(int(speed)), idiom);
    PageTransitionLook look;
    if (spec.iosSlide) {
        look.duration = 400;
        look.slides = true;
        return look;
    }
    if (!spec.animated || spec.durationMs <= 0)
        return look;
    look.duration = spec.durationMs;
    look.startScale = spec.startScale;
    // A pushed page runs the forward curve within its share of the time; a
    // popped one runs the reverse curve from the end of the time back to its
    // start, so its share counted from the end is where it starts.
    look.enterDelay = share(spec.durationMs, spec.forwardFrom);
    look.enterDuration = share(spec.durationMs, spec.forwardTo - spec.forwardFrom);
    look.leaveDelay = share(spec.durationMs, 1 - spec.reverseTo);
    look.leaveDuration = share(spec.durationMs, spec.reverseTo - spec.reverseFrom);
    look.enterCurve = spec.forwardCurve;
    look.leaveCurve = backwards(spec.reverseCurve);
    return look;
}

PageTransitionStyle::PageTransitionStyle(QObject *parent)
    : TakesEngineParts(parent)
    , m_look(pageTransitionLook(pref::PageTransitionSpeed::medium, AppUiIdiom::Material))
{
}

void PageTransitionStyle::takeFromEngine(PreferencesQml *preferences, ThemeTokens *tokens)
{
    if (preferences && !m_preferences) {
        m_preferences = preferences->userPreferences();
        if (m_preferences)
            m_preferences->watch(this, [this] { update(); }, UserPreferences::pageTransitionSpeed);
    }
    if (tokens && !m_interface) {
        m_interface = &tokens->look();
        connect(m_interface, &InterfaceLook::idiomChanged, this, &PageTransitionStyle::update);
    }
    update();
}

void PageTransitionStyle::update()
{
    const PageTransitionLook look =
        pageTransitionLook(m_preferences ? m_preferences->get(UserPreferences::pageTransitionSpeed) : pref::PageTransitionSpeed::medium,
                           m_interface ? m_interface->idiom() : AppUiIdiom::Material);
    if (look == m_look)
        return;
    m_look = look;
    emit changed();
}

} // namespace tarvo
