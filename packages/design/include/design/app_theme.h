// Theme choices, the focus-colour palette and the toolkit theme built from a spec.
#pragma once

#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <QColor>
#include <QEasingCurve>
#include <QVariantMap>

#include <array>
#include <optional>

namespace tarvo {

enum class VisualThemeId { Velkora, NeonPulse, Glass, EightbitHero };
enum class OledMode { Off, Subtle, Vivid };
enum class PageTransitionSpeed { Slow, Medium, Fast, Off };

QString builtinThemeIdFor(VisualThemeId theme);
std::optional<VisualThemeId> visualThemeForBuiltinId(const QString &id);
const OledTuning &oledTuningFor(OledMode mode);
int pageTransitionDurationMs(PageTransitionSpeed speed);

struct TextStyle
{
    QString family;
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    QColor color;
    QList<TextShadow> shadows;
    bool operator==(const TextStyle &) const = default;
};

// The type scale's styles, largest first; styleNames() and the QML text styles
// are made from this list.
#define TARVO_TEXT_STYLES(X) \
    X(displayLarge) X(displayMedium) X(displaySmall) X(headlineLarge) X(headlineMedium) X(headlineSmall) \
    X(titleLarge) X(titleMedium) X(titleSmall) X(bodyLarge) X(bodyMedium) X(bodySmall) \
    X(labelLarge) X(labelMedium) X(labelSmall)

struct TextTheme
{
    static constexpr size_t kStyleCount = 0 TARVO_TEXT_STYLES(TARVO_THEME_COUNT_TOKEN);
    // displayLarge .. labelSmall, in the order of styleNames().
    std::array<TextStyle, kStyleCount> styles;
    static const std::array<const char *, kStyleCount> &styleNames();
    const TextStyle &style(const char *name) const;
    bool operator==(const TextTheme &) const = default;
};

// Fade-scale (or slide) page transition for one speed.
struct PageTransitionSpec
{
    int durationMs = 300;
    bool animated = true;
    bool iosSlide = false;
    QEasingCurve::Type forwardCurve = QEasingCurve::OutCubic;
    QEasingCurve::Type reverseCurve = QEasingCurve::InCubic;
    double forwardFrom = 0.0, forwardTo = 1.0; // fraction of the time the forward curve runs in
    double reverseFrom = 0.0, reverseTo = 1.0;
    double startScale = 0.94;
    QVariantMap toVariantMap() const;
};

// The toolkit theme's plain tokens as (type, name, initial value). The members
// of ToolkitTheme and the QML properties of the toolkit theme are made from it.
#define TARVO_TOOLKIT_TOKENS(X) \
    X(QString, targetPlatform, ) /* "ios", "macos", "host", "android" */ \
    X(QStringList, fallbackFonts, ) \
    X(QColor, primary, ) X(QColor, onPrimary, ) X(QColor, secondary, ) X(QColor, onSecondary, ) \
    X(QColor, error, ) X(QColor, onError, ) X(QColor, errorContainer, ) X(QColor, onErrorContainer, ) \
    X(QColor, surface, ) X(QColor, onSurface, ) X(QColor, surfaceContainerHighest, ) X(QColor, scrim, ) \
    X(QColor, legacyBackground, ) X(QColor, legacyOnBackground, ) \
    X(QColor, scaffoldBackground, ) X(QColor, cursorColor, ) X(QColor, selectionColor, ) \
    X(QColor, cardColor, ) \
    X(double, controlRadius, 8) \
    X(QColor, appBarBackground, ) \
    X(QColor, bottomNavBackground, ) X(QColor, bottomNavSelected, ) X(QColor, bottomNavUnselected, ) \
    X(QColor, filledButtonBackground, ) X(QColor, filledButtonForeground, ) \
    X(QColor, filledButtonDisabledBackground, ) X(QColor, filledButtonDisabledForeground, ) \
    X(QColor, outlinedButtonForeground, ) X(QColor, outlinedButtonSide, ) \
    X(double, outlinedButtonSideWidth, 1) \
    X(QColor, textFieldFill, ) X(QColor, textFieldBorder, ) X(QColor, textFieldFocusedBorder, ) \
    X(double, textFieldBorderWidth, 1) X(double, textFieldFocusedBorderWidth, 2) \
    X(QColor, sliderActive, ) X(QColor, sliderInactive, ) X(QColor, sliderThumb, ) \
    X(QColor, progressColor, ) X(QColor, progressTrack, ) \
    X(QColor, chipBackground, ) \
    X(double, chipRadius, 28) \
    X(QColor, dialogBackground, ) X(QColor, dialogBorder, ) \
    X(double, dialogRadius, 16) X(double, dialogBorderWidth, 0) \
    X(bool, iosPageTransitions, false)

// The toolkit-level theme: colours and shapes that generic controls use.
struct ToolkitTheme
{
    enum class ControlShape { Square, Rounded, Squircle };
#define TARVO_TOOLKIT_MEMBER(type, name, initial) type name{initial};
    TARVO_TOOLKIT_TOKENS(TARVO_TOOLKIT_MEMBER)
#undef TARVO_TOOLKIT_MEMBER
    std::optional<QString> fontFamily;
    ControlShape controlShape = ControlShape::Rounded;
    std::optional<QColor> switchSelectedThumb;
    TextTheme text;

    // "square", "rounded" or "squircle".
    QString controlShapeName() const;
    bool operator==(const ToolkitTheme &) const = default;
};

class AppTheme
{
public:
    enum Value {
        White, Black, Gray, DarkBlue, Purple, Teal, Navy, Charcoal, Brown, DarkRed, DarkGreen, Slate,
        Indigo, VelkoraCyan, NeonPulseMagenta, EightBitGold
    };
    static QRgb color(Value value);
    static QString name(Value value);
    // The focus colour a built-in theme stores when it is selected.
    static Value focusColorFor(VisualThemeId theme);

    static ToolkitTheme buildTheme(const ThemeSpec &spec, AppUiIdiom idiom = AppUiIdiom::Material);
    static TextTheme buildTextTheme(const ThemeSpec &spec);
    static PageTransitionSpec pageTransition(PageTransitionSpeed speed, AppUiIdiom idiom = AppUiIdiom::Material);
};

// The colour filter of the OLED modes (saturation and contrast boost of artwork).
class Vibrance
{
public:
    // The 4 x 5 matrix (rows red, green, blue, alpha; columns r, g, b, a, offset) on 0..255
    // channel values, or none for the neutral tuning.
    static std::optional<std::array<double, 20>> filterFor(const OledTuning &tuning);
};

} // namespace tarvo
