#include "ui/components/focus/focus_theme.h"

#include "util/focus/focus_environment.h"
#include <qml_singletons/qml_singletons.h>

#include <QJSEngine>

#include <algorithm>

namespace tarvo {

FocusTheme::FocusTheme(const FocusEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{
    // The glass look, the form factor and the animation switch decide the
    // Apple-style focus colours and the press effect.
    connect(&environment, &FocusEnvironment::glassLookActiveChanged, this, &FocusTheme::changed);
    connect(&environment, &FocusEnvironment::formFactorChanged, this, &FocusTheme::changed);
    connect(&environment, &FocusEnvironment::animationsDisabledChanged, this, &FocusTheme::changed);
}

FocusTheme *FocusTheme::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<FocusTheme>(engine, [engine] { return new FocusTheme(*qmlSingleton<FocusEnvironment>(engine)); });
}

bool FocusTheme::appleStyleActive() const
{
    const auto *environment = &m_environment;
    return environment->glassLookActive() && !(environment->isPhone() && !environment->isTV());
}

QColor FocusTheme::resolveColor(const QVariant &color) const
{
    if (color.isValid() && !color.isNull()) {
        const QColor given = color.value<QColor>();
        if (given.isValid())
            return given;
    }
    if (appleStyleActive())
        return QColor::fromRgba(0xFFFFFFFF);
    return primary;
}

QVariantMap FocusTheme::focusDecoration(bool focused, double radius, const QVariant &backgroundColor,
                                        const QVariant &color, bool suppressFocusGlow) const
{
    QVariantMap decoration;
    const QColor fill = backgroundColor.isValid() && !backgroundColor.isNull() ? backgroundColor.value<QColor>()
                                                                               : QColor(Qt::transparent);
    decoration.insert(QStringLiteral("fill"), fill);
    decoration.insert(QStringLiteral("radius"), cornerRadius(radius));
    const bool border = focused && color.isValid() && !color.isNull() && color.value<QColor>().isValid();
    decoration.insert(QStringLiteral("borderColor"), border ? color.value<QColor>() : QColor(Qt::transparent));
    decoration.insert(QStringLiteral("borderWidth"), border ? focusBorderWidth : 0.0);
    decoration.insert(QStringLiteral("shadows"),
                      focused && !suppressFocusGlow ? focusGlow.mid(0, 8) : QVariantList());
    return decoration;
}

QColor FocusTheme::haloColor(const QVariant &color) const
{
    if (color.isValid() && !color.isNull() && color.value<QColor>().isValid())
        return color.value<QColor>();
    return appleStyleActive() ? QColor::fromRgba(0xFFFFFFFF) : accent;
}

QColor FocusTheme::haloFill(const QVariant &color) const
{
    if (color.isValid() && !color.isNull() && color.value<QColor>().isValid())
        return color.value<QColor>();
    QColor fill = appleStyleActive() ? QColor::fromRgba(0xFFFFFFFF) : accent;
    fill.setAlphaF(appleStyleActive() ? 0.10f : 0.18f);
    return fill;
}

double FocusTheme::pressedScale(double growth, double width, double height)
{
    const double longer = std::max(width, height);
    if (longer <= 0.0)
        return 1.0;
    return std::clamp((growth + longer) / longer, 1.0, 1.3);
}

bool FocusTheme::pressEffectLive(double growth) const
{
    const auto *environment = &m_environment;
    return growth != 0.0 && !environment->animationsDisabled() && environment->glassLookActive();
}

} // namespace tarvo
