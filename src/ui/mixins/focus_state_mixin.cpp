/*
 * Answers the style getters from a theme and an environment that come in through the constructor
 * or, later, from the QML engine. Both ways end in attach(), which turns three source signals into
 * one styleChanged, so bindings reread the colour and the expansion flag whichever input moved.
 */
#include "ui/mixins/focus_state_mixin.h"

#include "ui/components/focus/focus_theme.h"
#include "util/focus/focus_environment.h"

namespace tarvo {

FocusStateMixin::FocusStateMixin(QObject *parent)
    : TakesEngineParts(parent)
{
}

FocusStateMixin::FocusStateMixin(const FocusTheme &theme, const FocusEnvironment &environment, QObject *parent)
    : TakesEngineParts(parent)
{
    attach(&theme, &environment);
}

void FocusStateMixin::takeFromEngine(FocusTheme *theme, FocusEnvironment *environment)
{
    // An object built with a theme keeps it; attaching twice would connect each signal twice.
    if (!m_theme && theme)
        attach(theme, environment);
}

void FocusStateMixin::attach(const FocusTheme *theme, const FocusEnvironment *environment)
{
    m_theme = theme;
    m_environment = environment;
    connect(theme, &FocusTheme::changed, this, &FocusStateMixin::styleChanged);
    connect(environment, &FocusEnvironment::focusColorChanged, this, &FocusStateMixin::styleChanged);
    connect(environment, &FocusEnvironment::cardFocusExpansionChanged, this, &FocusStateMixin::styleChanged);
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

QColor FocusStateMixin::focusColor() const
{
    if (m_theme && m_theme->themeId == QLatin1String("neon_pulse"))
        return m_theme->focusBorderColor;
    // Before attach() both pointers are null and the colour is white.
    return m_environment ? m_environment->focusColor() : QColor(Qt::white);
}

bool FocusStateMixin::cardFocusExpansion() const
{
    return !m_environment || m_environment->cardFocusExpansion();
}

} // namespace tarvo
