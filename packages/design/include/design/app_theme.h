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
    QVariantMap toVariantMap() const;
};

struct TextTheme
{
    // displayLarge .. labelSmall, in the order of styleNames().
    std::array<TextStyle, 15> styles;
    static const std::array<const char *, 15> &styleNames();
    const TextStyle &style(const char *name) const;
    QVariantMap toVariantMap() const;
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

// The toolkit-level theme: colours and shapes that generic controls use.
struct ToolkitTheme
{
    enum class ControlShape { Square, Rounded, Squircle };
    QString targetPlatform; // "ios", "macos", "host", "android"
    std::optional<QString> fontFamily;
    QStringList fallbackFonts;
    QColor primary, onPrimary, secondary, onSecondary, error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceContainerHighest, scrim, legacyBackground, legacyOnBackground;
    QColor scaffoldBackground, cursorColor, selectionColor;
    QColor cardColor;
    ControlShape controlShape = ControlShape::Rounded;
    double controlRadius = 8;
    QColor appBarBackground;
    QColor bottomNavBackground, bottomNavSelected, bottomNavUnselected;
    QColor filledButtonBackground, filledButtonForeground, filledButtonDisabledBackground,
        filledButtonDisabledForeground;
    QColor outlinedButtonForeground, outlinedButtonSide;
    double outlinedButtonSideWidth = 1;
    QColor textFieldFill, textFieldBorder, textFieldFocusedBorder;
    double textFieldBorderWidth = 1, textFieldFocusedBorderWidth = 2;
    QColor sliderActive, sliderInactive, sliderThumb;
    QColor progressColor, progressTrack;
    QColor chipBackground;
    double chipRadius = 28;
    QColor dialogBackground, dialogBorder;
    double dialogRadius = 16, dialogBorderWidth = 0;
    std::optional<QColor> switchSelectedThumb;
    bool iosPageTransitions = false;
    TextTheme text;

    QVariantMap toVariantMap() const;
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
