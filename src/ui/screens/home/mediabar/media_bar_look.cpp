#include "ui/screens/home/mediabar/media_bar_look.h"

#include "design/app_color_scheme.h"
#include "preference/user_preferences.h"
#include "ui/components/media/media_bar_rules.h"

namespace tarvo {

using P = PreferenceDeclarations;

MediaBarLook::MediaBarLook(std::shared_ptr<UserPreferences> preferences, bool phone, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_phone(phone)
{
    m_notifier.start();
}

MediaBarLook::~MediaBarLook() = default;

QColor MediaBarLook::overlayColor() const
{
    return OverlayColorPalette::resolveColor(m_preferences->get(P::mediaBarOverlayColor));
}

double MediaBarLook::overlayOpacity() const
{
    return std::clamp<qint64>(m_preferences->get(P::mediaBarOverlayOpacity), 0, 100) / 100.0;
}

int MediaBarLook::intervalMs() const
{
    return int(mediabar::rotationIntervalMs(m_preferences->get(P::mediaBarIntervalMs)));
}

bool MediaBarLook::leftSidebar() const
{
    return !m_phone && m_preferences->get(P::navbarPosition) == pref::NavbarPosition::left;
}

bool MediaBarLook::cardFocusExpansion() const { return m_preferences->get(P::cardFocusExpansion); }

} // namespace tarvo
