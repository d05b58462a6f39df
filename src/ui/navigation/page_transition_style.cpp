#include "ui/navigation/page_transition_style.h"

#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"

namespace tarvo {

PageTransitionLook pageTransitionLook(pref::PageTransitionSpeed speed)
{
    // A leaving page's fade runs the entering page's curve backwards: an
    // ease-in read from its end is an ease-out from 1 to 0.
    switch (speed) {
    case pref::PageTransitionSpeed::slow:
        return {450, 0.9, 450, 450, QEasingCurve::InOutSine, QEasingCurve::InOutSine};
    case pref::PageTransitionSpeed::medium:
        return {300, 0.94, 300, 300, QEasingCurve::OutCubic, QEasingCurve::OutCubic};
    case pref::PageTransitionSpeed::fast:
        // Both within 70 % of the time: the growing from its start, the
        // shrinking up to where the page is gone.
        return {150, 0.97, 105, 105, QEasingCurve::OutQuad, QEasingCurve::OutQuad};
    case pref::PageTransitionSpeed::off:
        break;
    }
    return {};
}

PageTransitionStyle::PageTransitionStyle(QObject *parent)
    : QObject(parent)
    , m_look(pageTransitionLook(pref::PageTransitionSpeed::medium))
{
}

void PageTransitionStyle::componentComplete()
{
    if (UserPreferences *prefs = PreferencesQml::of(this))
        prefs->watch(this, [this] { update(); }, UserPreferences::pageTransitionSpeed);
    update();
}

void PageTransitionStyle::update()
{
    const UserPreferences *prefs = PreferencesQml::of(this);
    const PageTransitionLook look =
        pageTransitionLook(prefs ? prefs->get(UserPreferences::pageTransitionSpeed) : pref::PageTransitionSpeed::medium);
    if (look == m_look)
        return;
    m_look = look;
    emit changed();
}

} // namespace tarvo
