#include "ui/mixins/focus_state_mixin.h"

#include "ui/components/focus/focus_theme.h"
#include "util/focus/focus_environment.h"

namespace tarvo {

FocusStateMixin::FocusStateMixin(QObject *parent)
    : QObject(parent)
{
    connect(FocusTheme::instance(), &FocusTheme::changed, this, &FocusStateMixin::styleChanged);
    connect(FocusEnvironment::instance(), &FocusEnvironment::changed, this, &FocusStateMixin::styleChanged);
}

void FocusStateMixin::setFocused(bool value)
{
    m_focused = value;
    emit stateChanged();
}

void FocusStateMixin::setHovered(bool value)
{
    m_hovered = value;
    emit stateChanged();
}

QColor FocusStateMixin::focusColor()
{
    const auto *theme = FocusTheme::instance();
    if (theme->themeId == QLatin1String("neon_pulse"))
        return theme->focusBorderColor;
    return FocusEnvironment::instance()->focusColor();
}

bool FocusStateMixin::cardFocusExpansion()
{
    return FocusEnvironment::instance()->cardFocusExpansion();
}

} // namespace tarvo
