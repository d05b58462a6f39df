/*
 * Keeps a flat copy of the theme's focus tokens and works out colours, decorations and scales from
 * it. The token groups signal into copyTokens(), which stores what differs and then emits
 * changed(); changes of the focus environment emit the same signal without a copy, because the
 * environment is read live. The const methods combine the copied tokens with the glass look, and
 * resolveColor() and the halo methods prefer a valid colour from the caller over both.
 */
#include "ui/components/focus/focus_theme.h"

#include "design/app_color_scheme.h"
#include "design/theme_tokens.h"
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
    return qmlSingletonFor<FocusTheme>(engine, [engine] {
        auto *theme = new FocusTheme(*qmlSingleton<FocusEnvironment>(engine));
        // follow() copies at once, so the theme already holds the tokens when it is returned;
        // without ThemeTokens it keeps its members' defaults.
        if (const ThemeTokens *tokens = qmlSingleton<ThemeTokens>(engine))
            theme->follow(*tokens);
        return theme;
    });
}

void FocusTheme::follow(const ThemeTokens &tokens)
{
    // The copy reads all the tokens, whichever group signalled. It holds `tokens` by reference, so
    // they must live as long as these connections, which end with the theme because `this` is
    // their context.
    const auto copy = [this, &tokens] { copyTokens(tokens); };
    connect(&tokens, &ThemeTokens::changed, this, copy);
    connect(tokens.colors(), &ColorTokenGroup::changed, this, copy);
    connect(tokens.borders(), &BorderTokenGroup::changed, this, copy);
    connect(tokens.borders()->focusBorder(), &BorderSideTokens::changed, this, copy);
    connect(tokens.toolkit(), &ToolkitTokenGroup::changed, this, copy);
    copyTokens(tokens);
}

void FocusTheme::copyTokens(const ThemeTokens &tokens)
{
    // One theme change reaches here through several groups: only a change
    // of what this holds is told on.
    const BorderSideTokens *border = tokens.borders()->focusBorder();
    // The theme's shadows say blurRadius and spreadRadius where this list says blur and spread. It
    // is built in full first, so that take() can compare it with the list held now.
    QVariantList glow;
    for (const QVariant &entry : tokens.borders()->focusGlow()) {
        const QVariantMap shadow = entry.toMap();
        glow.append(QVariantMap{{QStringLiteral("color"), shadow.value(QStringLiteral("color"))},
                                {QStringLiteral("blur"), shadow.value(QStringLiteral("blurRadius"))},
                                {QStringLiteral("spread"), shadow.value(QStringLiteral("spreadRadius"))},
                                {QStringLiteral("offsetX"), shadow.value(QStringLiteral("offsetX"))},
                                {QStringLiteral("offsetY"), shadow.value(QStringLiteral("offsetY"))}});
    }
    const ToolkitTokenGroup *toolkit = tokens.toolkit();
    bool moved = false;
    // Shares `moved` between the calls below: whether one token differs or all nine do, changed()
    // goes out once, after the last is stored, and no listener reads a half-copied theme.
    const auto take = [&moved](auto &member, const auto &value) {
        if (member == value)
            return;
        member = value;
        moved = true;
    };
    take(themeId, tokens.id());
    take(focusBorderColor, border->color());
    take(focusBorderWidth, border->width());
    take(focusGlow, glow);
    take(isPixel, tokens.isPixel());
    take(accent, tokens.colors()->accent());
    take(primary, toolkit->primary());
    take(surface, toolkit->surface());
    take(onSurface, toolkit->onSurface());
    if (moved)
        emit changed();
}

bool FocusTheme::appleStyleActive() const
{
    const auto *environment = &m_environment;
    // With the glass look on, a phone layout alone gives false, but one that is also a TV gives
    // true.
    return environment->glassLookActive() && !(environment->isPhone() && !environment->isTV());
}

QColor FocusTheme::resolveColor(const QVariant &color) const
{
    // A missing value, a null and a value that does not convert to a valid colour are treated
    // alike: they fall through to the defaults below.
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
    // The border needs a colour from the caller; focusBorderColor does not step in here. Without
    // focus or colour the keys are still inserted, as transparent and 0, so the map has the same
    // keys in both states.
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
    // Only the fallback is thinned, to 10 or 18 percent opacity; a caller's colour was returned
    // above with its own alpha.
    fill.setAlphaF(appleStyleActive() ? 0.10f : 0.18f);
    return fill;
}

QColor FocusTheme::ringAgainst(const QColor &ring, const QVariant &ground) const
{
    // Below this a 2 px ring on the ground's edge reads as the ground itself.
    constexpr double kSeen = 1.8;
    if (!ground.isValid() || ground.isNull())
        return ring;
    const QColor under = ground.value<QColor>();
    // A ground less than half opaque is not judged, since what lies beneath it shows through and
    // its own colour says little about the contrast.
    if (!under.isValid() || under.alphaF() < 0.5 || contrastRatio(ring, under) >= kSeen)
        return ring;
    const QColor light = QColor::fromRgba(0xFFFFFFFF);
    const QColor dark = QColor::fromRgba(0xFF0B0B10);
    // White is preferred: the dark colour is taken only when it contrasts better and white stays
    // below 2.5. White at 3.0 against dark at 6.5 still gives white; white at 1.5 against dark at
    // 13 gives dark.
    return contrastRatio(light, under) >= contrastRatio(dark, under) || contrastRatio(light, under) >= 2.5 ? light : dark;
}

double FocusTheme::pressedScale(double growth, double width, double height)
{
    const double longer = std::max(width, height);
    // Before layout both sides are 0, and the division below needs a positive length.
    if (longer <= 0.0)
        return 1.0;
    // A growth of 8 on 200 by 50 gives 208 / 200 = 1.04. On a longer side of 20 it would be 1.4
    // and is held at 1.3; a negative growth gives 1.0, so a press does not shrink the child.
    return std::clamp((growth + longer) / longer, 1.0, 1.3);
}

bool FocusTheme::pressEffectLive(double growth) const
{
    const auto *environment = &m_environment;
    // Asks for the glass look itself rather than appleStyleActive(), so phone layouts have the
    // press effect too.
    return growth != 0.0 && !environment->animationsDisabled() && environment->glassLookActive();
}

} // namespace tarvo
