/*
 * Answers colour questions for one theme spec and for a fixed table of overlay colours. The
 * scheme's getters read the spec on each call and keep no converted copy, while radius() and
 * readableOnFocusFill() add a decision on top. The free functions build on each other: channel()
 * feeds relativeLuminance(), which feeds contrastRatio() and the focus text choice. Overlay
 * lookups go through entryFor(), which normalizes the key first, so differently spelled keys reach
 * the same colour and label.
 */
#include "design/app_color_scheme.h"

#include <QHash>

#include <cmath>

namespace tarvo {

namespace {

QColor col(const ThemeColor &c) { return c.toQColor(); }

// Undoes the sRGB transfer curve for a channel from 0 to 1, so that luminance is summed over
// linear light: 0.5 becomes about 0.214.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Each entry has either a getter, the name handed to a label lookup, or a fixedLabel, which is
// shown as it stands. labelFor() relies on one of the two being set.
struct PaletteEntry { const char *key; QRgb color; const char *getter; const char *fixedLabel; };
// The first entry doubles as the fallback in entryFor(), so gray has to stay on top. Colours are
// written as ARGB, and the row order is the order of keys().
const PaletteEntry kPalette[] = {
    {"gray", 0xFF6B7280, "gray", nullptr},
    {"black", 0xFF000000, "black", nullptr},
    {"dark_blue", 0xFF1A2332, "darkBlue", nullptr},
    {"purple", 0xFF4A148C, "purple", nullptr},
    {"teal", 0xFF00695C, "teal", nullptr},
    {"navy", 0xFF0D1B2A, "navy", nullptr},
    {"charcoal", 0xFF36454F, "charcoal", nullptr},
    {"brown", 0xFF3E2723, "brown", nullptr},
    {"dark_red", 0xFF8B0000, "darkRed", nullptr},
    {"dark_green", 0xFF0B4F0F, "darkGreen", nullptr},
    {"slate", 0xFF475569, "slate", nullptr},
    {"indigo", 0xFF1E3A8A, "indigo", nullptr},
    {"velkoraCyan", 0xFF00A4DC, nullptr, "Velkora Cyan"},
    {"neonPulseMagenta", 0xFFFF2E92, nullptr, "Neon Pulse Magenta"},
};

// normalizeKey() yields a key of this table, "gray" at worst, as long as its alias targets match
// the rows here; the last return covers a target that doesn't.
const PaletteEntry &entryFor(const QString &key)
{
    const QString k = OverlayColorPalette::normalizeKey(key);
    for (const PaletteEntry &e : kPalette)
        if (k == QLatin1String(e.key))
            return e;
    return kPalette[0];
}

} // namespace

// The getters dereference the spec without a check, so it must not be null.
AppColorScheme::AppColorScheme(ThemeSpecPtr spec) : m_spec(std::move(spec)) {}

QColor AppColorScheme::background() const { return col(m_spec->colors.background); }
QColor AppColorScheme::onBackground() const { return col(m_spec->colors.onBackground); }
QColor AppColorScheme::surface() const { return col(m_spec->colors.surface); }
QColor AppColorScheme::onSurface() const { return col(m_spec->colors.onSurface); }
QColor AppColorScheme::surfaceVariant() const { return col(m_spec->colors.surfaceVariant); }
QColor AppColorScheme::scrim() const { return col(m_spec->colors.scrim); }
QColor AppColorScheme::accent() const { return col(m_spec->colors.accent); }
QColor AppColorScheme::onAccent() const { return col(m_spec->colors.onAccent); }
QColor AppColorScheme::buttonNormal() const { return col(m_spec->colors.buttonNormal); }
QColor AppColorScheme::buttonFocused() const { return col(m_spec->colors.buttonFocused); }
QColor AppColorScheme::onButtonNormal() const { return col(m_spec->colors.onButtonNormal); }
QColor AppColorScheme::onButtonFocused() const { return col(m_spec->colors.onButtonFocused); }
QColor AppColorScheme::inputBackground() const { return col(m_spec->colors.inputBackground); }
QColor AppColorScheme::rangeTrack() const { return col(m_spec->colors.rangeTrack); }
QColor AppColorScheme::rangeProgress() const { return col(m_spec->colors.rangeProgress); }
QColor AppColorScheme::rangeThumb() const { return col(m_spec->colors.rangeThumb); }
QColor AppColorScheme::onBadge() const { return col(m_spec->colors.onBadge); }
QColor AppColorScheme::badgeUnplayed() const { return col(m_spec->colors.badgeUnplayed); }
QColor AppColorScheme::badgeWatched() const { return col(m_spec->colors.badgeWatched); }
QColor AppColorScheme::recordingActive() const { return col(m_spec->colors.recordingActive); }
QColor AppColorScheme::statusAvailable() const { return col(m_spec->semantic.statusAvailable); }
QColor AppColorScheme::statusRequested() const { return col(m_spec->semantic.statusRequested); }
QColor AppColorScheme::statusPending() const { return col(m_spec->semantic.statusPending); }
QColor AppColorScheme::statusDownloading() const { return col(m_spec->semantic.statusDownloading); }
QColor AppColorScheme::statusError() const { return col(m_spec->semantic.statusError); }
QColor AppColorScheme::mediaTypeBadgeMovie() const { return col(m_spec->semantic.mediaTypeBadgeMovie); }
QColor AppColorScheme::mediaTypeBadgeShow() const { return col(m_spec->semantic.mediaTypeBadgeShow); }
bool AppColorScheme::isGlass() const { return m_spec->isGlass; }
bool AppColorScheme::isPixel() const { return m_spec->isPixel; }
// Decided by the theme's id, not by a flag as with glass and pixel, so changing that id in the
// spec switches this off.
bool AppColorScheme::isNeonPulse() const { return m_spec->id == QLatin1String("neon_pulse"); }

QList<QColor> AppColorScheme::navColorCycle() const
{
    QList<QColor> out;
    for (const ThemeColor &c : m_spec->navColorCycle)
        out.append(c.toQColor());
    return out;
}

// Slots wrap in both directions, so any int is accepted.
std::optional<QColor> AppColorScheme::navColorForSlot(int slot) const
{
    const QList<ThemeColor> &cycle = m_spec->navColorCycle;
    // Besides reporting that there is no cycle, this keeps the modulo below from dividing by 0.
    if (cycle.isEmpty())
        return std::nullopt;
    const int n = int(cycle.size());
    // In C++ the remainder of a negative slot is negative, hence the second step: with five
    // colours, slot -1 gives -1, then 4, the last colour; slot 7 gives 2.
    return cycle.at(((slot % n) + n) % n).toQColor();
}

// The parameter hides the method of the same name, so this-> is needed to reach the pixel theme
// rule in radius().
CornerRadii AppColorScheme::circularRadius(double radius) const { return CornerRadii::circular(this->radius(radius)); }

double AppColorScheme::radius(double radius) const { return m_spec->isPixel ? 0.0 : radius; }

// Multiplies the alpha the colour already has: a half transparent colour scaled by 0.5 ends at
// 0.25. Factors that would push it past opaque stop at 1.
QColor scaleAlpha(const QColor &color, double factor)
{
    QColor c = color;
    c.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return c;
}

// Replaces the alpha instead of scaling it: a half transparent colour given 0.5 stays at 0.5.
QColor withOpacity(const QColor &color, double opacity)
{
    QColor c = color;
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Runs from 0 for black to 1 for white, since the weights add up to 1. Alpha is ignored, so a
// translucent colour has to be composed over its background first to be judged as seen.
double relativeLuminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the arguments doesn't matter. The 0.05 keeps the divisor above 0 and bounds the
// result: equal colours give 1, black and white give 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColorScheme::readableOnFocusFill(const QColor &fill) const
{
    const double l = relativeLuminance(fill) + 0.05;
    // Black text is chosen from a luminance of about 0.34 upwards. White gives 1.05 squared, about
    // 1.10, and gets black; mid grey 128 gives about 0.07 and gets the theme's onSurface colour.
    if (l * l > 0.15)
        return QColor::fromRgba(0xFF000000);
    return onSurface();
}

const QStringList &OverlayColorPalette::keys()
{
    static const QStringList k = [] {
        QStringList out;
        for (const PaletteEntry &e : kPalette)
            out.append(QLatin1String(e.key));
        return out;
    }();
    return k;
}

// Tries the trimmed key as it is, then in lower case, then as an alias, and ends at "gray" for
// empty or unknown keys. " DarkBlue " becomes "darkblue" and, through the aliases, "dark_blue".
QString OverlayColorPalette::normalizeKey(const QString &key)
{
    // Looked up with a lower-case key, so the left side must be lower case; the right side must be
    // a key of kPalette.
    static const QHash<QString, QString> aliases{
        {QStringLiteral("grey"), QStringLiteral("gray")},
        {QStringLiteral("darkblue"), QStringLiteral("dark_blue")},
        {QStringLiteral("dark_blue"), QStringLiteral("dark_blue")},
        {QStringLiteral("darkred"), QStringLiteral("dark_red")},
        {QStringLiteral("dark_red"), QStringLiteral("dark_red")},
        {QStringLiteral("darkgreen"), QStringLiteral("dark_green")},
        {QStringLiteral("dark_green"), QStringLiteral("dark_green")},
        {QStringLiteral("velkoracyan"), QStringLiteral("velkoraCyan")},
        {QStringLiteral("velkora_cyan"), QStringLiteral("velkoraCyan")},
        {QStringLiteral("neonpulsemagenta"), QStringLiteral("neonPulseMagenta")},
        {QStringLiteral("neon_pulse_magenta"), QStringLiteral("neonPulseMagenta")},
    };
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("gray");
    // The exact match has to come before lowering, because keys such as "velkoraCyan" contain
    // capitals.
    if (keys().contains(trimmed))
        return trimmed;
    const QString lower = trimmed.toLower();
    if (keys().contains(lower))
        return lower;
    return aliases.value(lower, QStringLiteral("gray"));
}

// fromRgba() takes the alpha from the table entry, which fromRgb() would ignore. An unknown key
// gives the gray entry's colour.
QColor OverlayColorPalette::resolveColor(const QString &key) { return QColor::fromRgba(entryFor(key).color); }

// An empty string means the label is fixed and has no getter: "dark_blue" gives "darkBlue",
// "velkoraCyan" gives "".
QString OverlayColorPalette::catalogueGetterFor(const QString &key)
{
    const PaletteEntry &e = entryFor(key);
    return e.getter ? QString::fromLatin1(e.getter) : QString();
}

QString OverlayColorPalette::labelFor(const QString &key, const std::function<QString(const QString &)> &lookup)
{
    const PaletteEntry &e = entryFor(key);
    if (e.fixedLabel)
        return QString::fromLatin1(e.fixedLabel);
    // Entries without a fixed label have a getter, so the pointer is set here. Without a lookup
    // the getter's name itself is the label, such as "darkRed" for "dark_red".
    return lookup ? lookup(QString::fromLatin1(e.getter)) : QString::fromLatin1(e.getter);
}

} // namespace tarvo
