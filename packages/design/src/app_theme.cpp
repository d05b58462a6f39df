/*
 * Turns a ThemeSpec and an AppUiIdiom into the concrete colours, shapes and text styles a UI
 * toolkit draws with, and maps the theme, OLED and transition settings to ids, tunings and
 * durations. AppTheme::buildTheme() does the main work: it converts the spec's colour tokens,
 * fills the gaps with fixed colours, picks shapes from the idiom and the spec's style flags, and
 * ends with buildTextTheme(). pageTransition() likewise builds on pageTransitionDurationMs().
 * Nothing here keeps state between calls except constant tables, so the functions can be called in
 * any order.
 */
#include "design/app_theme.h"

#include "design/app_color_scheme.h"
#include "design/builtin_themes.h"

namespace tarvo {

namespace {

QColor toColor(const ThemeColor &c) { return c.toQColor(); }
QColor argb(QRgb v) { return QColor::fromRgba(v); }

// One row of the type scale. buildTextTheme() copies row i to style i, so the rows must keep the
// order of TextTheme's styles. In the colours the top byte is alpha: 0xB3 is 179 of 255, white at
// about 70 per cent.
struct BaseStyle { double size; int weight; double spacing; QRgb color; };
// Material 3 type scale on a dark surface.
const BaseStyle kBase[TextTheme::kStyleCount] = {
    {57, 400, -0.25, 0xB3FFFFFF}, {45, 400, 0, 0xB3FFFFFF}, {36, 400, 0, 0xB3FFFFFF},
    {32, 400, 0, 0xB3FFFFFF}, {28, 400, 0, 0xB3FFFFFF}, {24, 400, 0, 0xFFFFFFFF},
    {22, 400, 0, 0xFFFFFFFF}, {16, 500, 0.15, 0xFFFFFFFF}, {14, 500, 0.1, 0xFFFFFFFF},
    {16, 400, 0.5, 0xFFFFFFFF}, {14, 400, 0.25, 0xFFFFFFFF}, {12, 400, 0.4, 0xB3FFFFFF},
    {14, 500, 0.1, 0xFFFFFFFF}, {12, 500, 0.5, 0xFFFFFFFF}, {11, 500, 0.5, 0xFFFFFFFF},
};

} // namespace

// Velkora leaves the switch by break and so shares the last return with any value outside the
// enumeration. With no default label, a compiler can still warn about an enumerator that has no
// case.
QString builtinThemeIdFor(VisualThemeId theme)
{
    switch (theme) {
    case VisualThemeId::NeonPulse: return QString::fromLatin1(BuiltinThemes::kNeonPulse);
    case VisualThemeId::Glass: return QString::fromLatin1(BuiltinThemes::kGlass);
    case VisualThemeId::EightbitHero: return QString::fromLatin1(BuiltinThemes::kEightBitHero);
    case VisualThemeId::Velkora: break;
    }
    return QString::fromLatin1(BuiltinThemes::kVelkora);
}

std::optional<VisualThemeId> visualThemeForBuiltinId(const QString &id)
{
    // Inverts builtinThemeIdFor() by trying each theme, so the ids are spelled in one place only.
    // A new theme must be added to this list too, or its id would count as not built in. The
    // comparison is exact, including case.
    for (VisualThemeId t : {VisualThemeId::Velkora, VisualThemeId::NeonPulse, VisualThemeId::Glass,
                            VisualThemeId::EightbitHero})
        if (builtinThemeIdFor(t) == id)
            return t;
    return std::nullopt;
}

const OledTuning &oledTuningFor(OledMode mode)
{
    // Static because the function returns a reference: the tunings must outlive the call.
    static const OledTuning subtle{0.8, 1.1, 1.03};
    static const OledTuning vivid{1.0, 1.25, 1.08};
    switch (mode) {
    case OledMode::Subtle: return subtle;
    case OledMode::Vivid: return vivid;
    case OledMode::Off: break;
    }
    return OledTuning::neutral();
}

int pageTransitionDurationMs(PageTransitionSpeed speed)
{
    switch (speed) {
    case PageTransitionSpeed::Slow: return 450;
    case PageTransitionSpeed::Fast: return 150;
    case PageTransitionSpeed::Off: return 0;
    case PageTransitionSpeed::Medium: break;
    }
    return 300;
}

const std::array<const char *, TextTheme::kStyleCount> &TextTheme::styleNames()
{
// Turns each entry of TARVO_TEXT_STYLES into its name as a string, so a name's index here is also
// its index in TextTheme::styles. More entries than kStyleCount would not compile.
#define TARVO_TEXT_STYLE_NAME(name) #name,
    static const std::array<const char *, kStyleCount> names{TARVO_TEXT_STYLES(TARVO_TEXT_STYLE_NAME)};
#undef TARVO_TEXT_STYLE_NAME
    return names;
}

const TextStyle &TextTheme::style(const char *name) const
{
    for (size_t i = 0; i < styleNames().size(); ++i)
        if (qstrcmp(styleNames()[i], name) == 0)
            return styles[i];
    // An unknown name gets style 10, the regular 14-point row of the base scale, so callers always
    // receive a valid reference. The reference points into this TextTheme and lives only as long
    // as it does.
    return styles[10];
}

QVariantMap PageTransitionSpec::toVariantMap() const
{
    // The keys are the contract with whoever reads the map. The curves go out as plain ints, the
    // numeric values of QEasingCurve's types.
    return {{QStringLiteral("duration"), durationMs},
            {QStringLiteral("animated"), animated},
            {QStringLiteral("iosSlide"), iosSlide},
            {QStringLiteral("forwardCurve"), int(forwardCurve)},
            {QStringLiteral("reverseCurve"), int(reverseCurve)},
            {QStringLiteral("forwardFrom"), forwardFrom},
            {QStringLiteral("forwardTo"), forwardTo},
            {QStringLiteral("reverseFrom"), reverseFrom},
            {QStringLiteral("reverseTo"), reverseTo},
            {QStringLiteral("startScale"), startScale}};
}

QString ToolkitTheme::controlShapeName() const
{
    switch (controlShape) {
    case ControlShape::Square: return QStringLiteral("square");
    case ControlShape::Squircle: return QStringLiteral("squircle");
    case ControlShape::Rounded: break;
    }
    return QStringLiteral("rounded");
}

QRgb AppTheme::color(Value value)
{
    // Indexed by the enumerator's value, so the entries must follow the order of AppTheme::Value
    // and of the table in name(). The index is not checked: value must be from 0 to 15.
    static const QRgb colors[] = {0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF003366, 0xFF6A0DAD, 0xFF008080,
                                  0xFF000080, 0xFF36454F, 0xFF8B4513, 0xFF8B0000, 0xFF006400, 0xFF708090,
                                  0xFF4B0082, 0xFF00A4DC, 0xFFFF2E92, 0xFFFFCD75};
    return colors[value];
}

QString AppTheme::name(Value value)
{
    static const char *names[] = {"white", "black", "gray", "darkBlue", "purple", "teal", "navy", "charcoal",
                                  "brown", "darkRed", "darkGreen", "slate", "indigo", "velkoraCyan",
                                  "neonPulseMagenta", "eightBitGold"};
    return QString::fromLatin1(names[value]);
}

AppTheme::Value AppTheme::focusColorFor(VisualThemeId theme)
{
    switch (theme) {
    case VisualThemeId::NeonPulse: return NeonPulseMagenta;
    case VisualThemeId::Glass: return White;
    case VisualThemeId::EightbitHero: return EightBitGold;
    case VisualThemeId::Velkora: break;
    }
    return VelkoraCyan;
}

TextTheme AppTheme::buildTextTheme(const ThemeSpec &spec)
{
    // Every style starts from the base scale; a spec without a font family leaves the family
    // empty.
    TextTheme theme;
    const QString family = spec.fontFamily.value_or(QString());
    for (size_t i = 0; i < theme.styles.size(); ++i) {
        TextStyle &s = theme.styles[i];
        s.family = family;
        s.size = kBase[i].size;
        s.weight = kBase[i].weight;
        s.letterSpacing = kBase[i].spacing;
        s.color = argb(kBase[i].color);
    }
    // The glow decides more than shadows: only a spec that has one gets the accent colours, bold
    // headings and separate body font set below.
    if (spec.textGlow.isEmpty())
        return theme;
    // These nine keep the spec's own family. The spacing is added to the base value, so style 0
    // goes from -0.25 to 0.15.
    for (size_t i = 0; i < 9; ++i) { // display, headline and title styles
        TextStyle &s = theme.styles[i];
        s.color = toColor(spec.colors.accent);
        s.shadows = spec.textGlow;
        s.letterSpacing += 0.4;
        s.weight = 700;
    }
    // Here the spacing is replaced, not added to, and the base size and weight stay. These styles
    // get no shadows, which keeps small text free of the glow.
    for (size_t i = 9; i < 15; ++i) { // body and label styles
        TextStyle &s = theme.styles[i];
        s.family = QStringLiteral("NeonPulseBody");
        s.color = toColor(spec.colors.onSurface);
        s.letterSpacing = 0.6;
    }
    // Must come after the loop above, which has just given this style the onSurface colour.
    theme.styles[12].color = toColor(spec.colors.accent); // labelLarge
    return theme;
}

ToolkitTheme AppTheme::buildTheme(const ThemeSpec &spec, AppUiIdiom idiom)
{
    const ThemeColorTokens &c = spec.colors;
    ToolkitTheme t;
    switch (idiom) {
    case AppUiIdiom::IosMobile: t.targetPlatform = QStringLiteral("ios"); break;
    case AppUiIdiom::MacDesktop: t.targetPlatform = QStringLiteral("macos"); break;
    case AppUiIdiom::TvosLeanback: t.targetPlatform = QStringLiteral("host"); break;
    case AppUiIdiom::Material: t.targetPlatform = QStringLiteral("android"); break;
    }
    t.fontFamily = spec.fontFamily;
    t.fallbackFonts = {QStringLiteral("NotoSans"), QStringLiteral("Apple Color Emoji"),
                       QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji")};
    // The pixel look outranks the idiom: such a theme has square controls on every platform.
    // Otherwise Material gets rounded controls and the other idioms squircles.
    if (spec.isPixel)
        t.controlShape = ToolkitTheme::ControlShape::Square;
    else if (idiom == AppUiIdiom::Material)
        t.controlShape = ToolkitTheme::ControlShape::Rounded;
    else
        t.controlShape = ToolkitTheme::ControlShape::Squircle;
    t.controlRadius = spec.isPixel ? 0 : 8;

    t.primary = toColor(c.accent);
    t.onPrimary = toColor(c.onAccent);
    t.secondary = argb(0xFFAA5CC3);
    t.onSecondary = argb(0xFF000000);
    // The error token is optional. The two container colours below derive from t.error, so it has
    // to be set before them.
    t.error = c.error ? toColor(*c.error) : argb(0xFFCF6679);
    t.onError = argb(0xFF000000);
    t.errorContainer = withOpacity(t.error, 0.2);
    t.onErrorContainer = t.error;
    t.surface = toColor(c.surface);
    t.onSurface = toColor(c.onSurface);
    t.surfaceContainerHighest = toColor(c.surfaceVariant);
    t.scrim = toColor(c.scrim);
    t.legacyBackground = argb(0xFF121212);
    t.legacyOnBackground = argb(0xFFFFFFFF);
    t.scaffoldBackground = toColor(c.background);
    t.cursorColor = toColor(c.accent);
    t.selectionColor = withOpacity(toColor(c.accent), 0.4);
    t.cardColor = c.card ? toColor(*c.card) : argb(0xFF202020);
    t.appBarBackground = toColor(c.background);
    t.bottomNavBackground = toColor(c.surface);
    t.bottomNavSelected = toColor(c.accent);
    t.bottomNavUnselected = argb(0xFF999999);
    t.filledButtonBackground = toColor(c.buttonNormal);
    t.filledButtonForeground = toColor(c.onButtonNormal);
    t.filledButtonDisabledBackground = toColor(c.buttonDisabled);
    t.filledButtonDisabledForeground = toColor(c.onButtonDisabled);
    t.outlinedButtonForeground = toColor(c.onSurface);
    t.outlinedButtonSide = toColor(c.inputBorder);
    t.textFieldFill = toColor(c.inputBackground);
    t.textFieldBorder = toColor(c.inputBorder);
    t.textFieldFocusedBorder = toColor(c.inputBorderFocused);
    t.sliderActive = toColor(c.rangeProgress);
    t.sliderInactive = toColor(c.rangeTrack);
    t.sliderThumb = toColor(c.rangeThumb);
    t.progressColor = toColor(c.rangeProgress);
    t.progressTrack = toColor(c.rangeTrack);
    t.chipBackground = toColor(c.buttonNormal);
    t.chipRadius = spec.isPixel ? 0 : AppShapes::extraLargeRadius;
    // Glass is tested before pixel, so a spec with both flags gets the translucent dialog but,
    // through the radius below, square corners. The glass colours are fixed and do not follow the
    // spec's surface: 0xD9 is 217 of 255, about 85 per cent opaque.
    if (spec.isGlass) {
        t.dialogBackground = argb(0xD90E1117);
        t.dialogRadius = spec.isPixel ? 0 : 20;
        t.dialogBorder = argb(0x33FFFFFF);
        t.dialogBorderWidth = 1;
    } else if (spec.isPixel) {
        t.dialogBackground = toColor(c.surface);
        t.dialogRadius = 0;
        t.dialogBorder = toColor(c.surfaceVariant);
        t.dialogBorderWidth = 2;
    } else {
        t.dialogBackground = toColor(c.surface);
        t.dialogRadius = AppShapes::largeRadius;
        // The plain dialog sets a transparent colour and zero width, so the border fields hold
        // definite values in every branch.
        t.dialogBorder = QColor(Qt::transparent);
        t.dialogBorderWidth = 0;
    }
    t.switchSelectedThumb = toColor(c.onAccent);
    t.iosPageTransitions = idiom == AppUiIdiom::IosMobile;
    t.text = buildTextTheme(spec);
    return t;
}

PageTransitionSpec AppTheme::pageTransition(PageTransitionSpeed speed, AppUiIdiom idiom)
{
    // Starts from the struct's defaults and changes only what a speed needs; Medium uses them as
    // they are, apart from duration and iosSlide.
    PageTransitionSpec p;
    p.durationMs = pageTransitionDurationMs(speed);
    p.iosSlide = idiom == AppUiIdiom::IosMobile;
    switch (speed) {
    case PageTransitionSpeed::Off:
        p.animated = false;
        // A start scale of 1.0 means the page begins at full size, to go with the zero duration.
        p.startScale = 1.0;
        break;
    case PageTransitionSpeed::Fast:
        p.forwardCurve = QEasingCurve::OutQuad;
        p.reverseCurve = QEasingCurve::InQuad;
        // This and reverseFrom mirror each other about the middle: 0.3 is 1 - 0.7. Change them
        // together.
        p.forwardTo = 0.7;
        p.reverseFrom = 0.3;
        p.startScale = 0.97;
        break;
    case PageTransitionSpeed::Slow:
        p.forwardCurve = QEasingCurve::InOutSine;
        p.reverseCurve = QEasingCurve::InOutSine;
        p.startScale = 0.9;
        break;
    case PageTransitionSpeed::Medium:
        break;
    }
    return p;
}

// Builds a 4 by 5 colour matrix, row by row, for red, green, blue and alpha; the fifth column is
// an offset on the 0 to 255 scale. A neutral tuning returns nullopt, so the caller can leave the
// filter out altogether.
std::optional<std::array<double, 20>> Vibrance::filterFor(const OledTuning &tuning)
{
    if (tuning.isNeutral())
        return std::nullopt;
    const double s = tuning.saturation;
    const double k = tuning.contrast;
    // The Rec. 709 luma weights, scaled by how much colour is taken away. They sum to 1, so each
    // colour row sums to k and greys stay grey at any saturation. With s = 0.8, cr is 0.2126 * 0.2
    // = 0.04252.
    const double cr = 0.2126 * (1 - s);
    const double cg = 0.7152 * (1 - s);
    const double cb = 0.0722 * (1 - s);
    // Makes the contrast pivot on mid grey. With k = 1.1 the offset is -12.75, and 127.5 * 1.1 -
    // 12.75 gives 127.5 again, while darker values fall and lighter ones rise.
    const double o = (0.5 - 0.5 * k) * 255;
    return std::array<double, 20>{(cr + s) * k, cg * k, cb * k, 0, o,
                                  cr * k, (cg + s) * k, cb * k, 0, o,
                                  cr * k, cg * k, (cb + s) * k, 0, o,
                                  0, 0, 0, 1, 0};
}

} // namespace tarvo
