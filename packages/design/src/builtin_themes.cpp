/*
 * Defines the four built-in themes as immutable, shared ThemeSpec objects. A column number from 0
 * to 3 identifies a theme throughout: colorsFor() reads that column of the colour table, and
 * build() adds the fonts, borders, glows and flags of the same theme. The public accessors each
 * build their theme once, on first use, and then return the same pointer. The reserved ids let
 * other code tell these themes from custom ones.
 */
#include "design/builtin_themes.h"

namespace tarvo::BuiltinThemes {

namespace {

ThemeColor c(quint32 argb) { return ThemeColor::fromArgb(argb); }

// Token columns in document order: velkora, neon_pulse, glass, 8bit_hero.
struct ColorRow { const char *key; quint32 v[4]; };
// Rows must stand in the order of ThemeColorTokens::requiredFields(), because colorsFor() pairs
// them by index. Values are AARRGGBB: 0xCC in front is 204 of 255, or 80 per cent opaque, and
// 0x00000000 is fully transparent.
const ColorRow kColorRows[] = {
    {"background", {0xFF101010, 0xFF0B0420, 0xCC07090F, 0xFF1A1C2C}},
    {"onBackground", {0xFFFFFFFF, 0xFF00E5FF, 0xFFFFFFFF, 0xFFF4F4F4}},
    {"surface", {0xFF1A1A1A, 0xCC1E0A3F, 0xD90E1117, 0xFF333C57}},
    {"onSurface", {0xFFFFFFFF, 0xFF00E5FF, 0xFFFFFFFF, 0xFFF4F4F4}},
    {"surfaceVariant", {0xFF252525, 0xCC1E0A3F, 0x29FFFFFF, 0xFF566C86}},
    {"scrim", {0xCC000000, 0xCC0B0420, 0x99060810, 0xCC1A1C2C}},
    {"accent", {0xFF00A4DC, 0xFFFF2E92, 0xFF0A84FF, 0xFFEF7D57}},
    {"onAccent", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF1A1C2C}},
    {"buttonNormal", {0xFF2A2A2A, 0x00000000, 0x1FFFFFFF, 0xFF29366F}},
    {"buttonFocused", {0xFFFFFFFF, 0xFF00E5FF, 0xF2FFFFFF, 0xFFFFCD75}},
    {"buttonDisabled", {0xFF1E1E1E, 0x22FFFFFF, 0x14FFFFFF, 0xFF333C57}},
    {"buttonActive", {0xFF3A3A3A, 0x33FF2E92, 0x3DFFFFFF, 0xFF41A6F6}},
    {"onButtonNormal", {0xFFFFFFFF, 0xFFFF2E92, 0xFFFFFFFF, 0xFFF4F4F4}},
    {"onButtonFocused", {0xFF00A4DC, 0xFFFFFFFF, 0xFF0A0A12, 0xFF1A1C2C}},
    {"onButtonDisabled", {0xFF666666, 0xAAFFFFFF, 0x66FFFFFF, 0xFF566C86}},
    {"inputBackground", {0xFF2A2A2A, 0x331E0A3F, 0x1FFFFFFF, 0xFF333C57}},
    {"inputFocused", {0xFF3A3A3A, 0x441E0A3F, 0x33FFFFFF, 0xFF3B5DC9}},
    {"inputBorder", {0xFF404040, 0x66FF2E92, 0x33FFFFFF, 0xFF566C86}},
    {"inputBorderFocused", {0xFF00A4DC, 0xFFFF2E92, 0xFF0A84FF, 0xFFFFCD75}},
    {"rangeTrack", {0xFF404040, 0x66201840, 0x33FFFFFF, 0xFF333C57}},
    {"rangeProgress", {0xFF00A4DC, 0xFFFF2E92, 0xFF0A84FF, 0xFFA7F070}},
    {"rangeThumb", {0xFF00A4DC, 0xFFFF2E92, 0xFFFFFFFF, 0xFFFFCD75}},
    {"seekbarBuffered", {0x80FFFFFF, 0x66FFFFFF, 0x80FFFFFF, 0xFF566C86}},
    {"badgeBackground", {0xFF00A4DC, 0xFFFF2E92, 0xCC0A84FF, 0xFFB13E53}},
    {"onBadge", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFF4F4F4}},
    {"badgeUnplayed", {0xFF00A4DC, 0xFFFF2E92, 0xFF0A84FF, 0xFF41A6F6}},
    {"badgeWatched", {0xFF4CAF50, 0xFFFF2E92, 0xFF30D158, 0xFF38B764}},
    {"recordingActive", {0xFFF44336, 0xFFFF2E92, 0xFFFF453A, 0xFFB13E53}},
    {"recordingScheduled", {0xFFFF9800, 0xFF00E5FF, 0xFFFF9F0A, 0xFFFFCD75}},
};

ThemeColorTokens colorsFor(int column)
{
    ThemeColorTokens tokens;
    const auto &fields = ThemeColorTokens::requiredFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Catches a row out of order, but only in builds with assertions on; elsewhere a swapped
        // row would silently give a token the wrong colour. A new required field needs a row at
        // the same position.
        Q_ASSERT(std::string_view(fields[i].key) == kColorRows[i].key);
        // The member pointer selects the token to fill, so no token is named here.
        tokens.*fields[i].member = c(kColorRows[i].v[column]);
    }
    return tokens;
}

// The column must be from 0 to 3, since it also indexes the colour table. The id literals below
// are written separately from the constants in reservedIds(), so a renamed id has to be changed in
// both places.
ThemeSpecPtr build(int column)
{
    ThemeSpec s;
    s.colors = colorsFor(column);
    switch (column) {
    case 0:
        s.id = QStringLiteral("velkora");
        s.displayName = QStringLiteral("Velkora");
        s.borders.cardBorder = BorderSide::solid(0x00000000, 1);
        s.borders.chipBorder = BorderSide::solid(0x558EC8F0, 1);
        s.borders.focusBorder = BorderSide::solid(0xFF00A4DC, 2);
        s.borders.cardRadius = CornerRadii::circular(8);
        // Far more than half the height of a chip, to ask for pill-shaped ends. Clamped as in
        // DesignGeometry::roundedRectPath(), a chip 24 high would get a radius of 12.
        s.borders.chipRadius = CornerRadii::circular(999);
        s.borders.chipBackground = c(0x1F8EC8F0);
        break;
    case 1:
        s.id = QStringLiteral("neon_pulse");
        s.displayName = QStringLiteral("Neon Pulse");
        s.fontFamily = QStringLiteral("NeonPulseDisplay");
        s.transparentNavbarSurface = true;
        // The only built-in theme with its own error colour; for the others AppTheme::buildTheme()
        // supplies one.
        s.colors.error = c(0xFFFF003C);
        s.borders.cardBorder = BorderSide::solid(0x66FF2E92, 1);
        s.borders.chipBorder = BorderSide::solid(0xCCFF2E92, 1.2);
        s.borders.focusBorder = BorderSide::solid(0xFFFF2E92, 1.4);
        s.borders.cardRadius = CornerRadii::circular(10);
        s.borders.chipRadius = CornerRadii::circular(8);
        s.borders.chipBackground = c(0x00000000);
        s.borders.focusGlow = {{c(0x99FF2E92), 0, 0, 8, 0.5}, {c(0x6600E5FF), 0, 0, 5, 0}};
        s.borders.navBorder = BorderSide::solid(0xCCFF2E92, 1);
        // Having a glow at all also switches AppTheme::buildTextTheme() to accent-coloured bold
        // headings and the NeonPulseBody font, so removing it would change far more than the
        // shadows.
        s.textGlow = {{c(0x6600E5FF), 0, 0, 8}};
        s.navColorCycle = {c(0xFFFF2E92), c(0xFF00E5FF)};
        break;
    case 2:
        s.id = QStringLiteral("glass");
        s.displayName = QStringLiteral("Glass");
        // Makes AppTheme::buildTheme() use its fixed translucent dialog colours in place of the
        // surface token.
        s.isGlass = true;
        s.transparentNavbarSurface = true;
        s.borders.cardBorder = BorderSide::solid(0x29FFFFFF, 1);
        s.borders.chipBorder = BorderSide::solid(0x3DFFFFFF, 1);
        s.borders.focusBorder = BorderSide::solid(0xFFFFFFFF, 2);
        s.borders.cardRadius = CornerRadii::circular(14);
        s.borders.chipRadius = CornerRadii::circular(999);
        s.borders.chipBackground = c(0x1FFFFFFF);
        s.borders.focusGlow = {{c(0x40FFFFFF), 0, 0, 12, 0}, {c(0x330A84FF), 0, 0, 22, 1}};
        s.borders.navBorder = BorderSide::solid(0x1FFFFFFF, 1);
        // Filled by position, so the order of the colours matters. Velkora and Neon Pulse leave
        // this member at its default.
        s.semantic = {c(0xFF30D158), c(0xFFBF5AF2), c(0xFFFFD60A), c(0xFF0A84FF),
                      c(0xFFFF453A), c(0xFF0A84FF), c(0xFFBF5AF2)};
        break;
    default:
        s.id = QStringLiteral("8bit_hero");
        s.displayName = QStringLiteral("8-bit Hero");
        s.fontFamily = QStringLiteral("EightBitHero");
        // Makes AppTheme::buildTheme() square off controls, chips and dialogs, in line with the
        // zero radii below.
        s.isPixel = true;
        s.borders.cardBorder = BorderSide::solid(0xFF566C86, 2);
        s.borders.chipBorder = BorderSide::solid(0xFFF4F4F4, 2);
        s.borders.focusBorder = BorderSide::solid(0xFFFFCD75, 3);
        s.borders.cardRadius = CornerRadii::circular(0);
        s.borders.chipRadius = CornerRadii::circular(0);
        s.borders.chipBackground = c(0xFF29366F);
        s.borders.focusGlow = {{c(0x99FFCD75), 4, 4, 0, 0}};
        s.borders.navBorder = BorderSide::solid(0xFF566C86, 2);
        s.navColorCycle = {c(0xFFEF7D57), c(0xFFFFCD75), c(0xFFA7F070), c(0xFF41A6F6)};
        s.semantic = {c(0xFF38B764), c(0xFF5D275D), c(0xFFFFCD75), c(0xFF41A6F6),
                      c(0xFFB13E53), c(0xFF3B5DC9), c(0xFFB13E53)};
        break;
    }
    // Shared as const: every holder sees the same object, so a variant has to be made from a copy.
    return std::make_shared<const ThemeSpec>(std::move(s));
}

} // namespace

const QStringList &reservedIds()
{
    static const QStringList ids{QString::fromLatin1(kVelkora), QString::fromLatin1(kNeonPulse),
                                 QString::fromLatin1(kGlass), QString::fromLatin1(kEightBitHero)};
    return ids;
}

// An exact, case-sensitive match.
bool isReserved(const QString &id) { return reservedIds().contains(id); }

// The local static is built on the first call, and the language makes that safe when several
// threads call at once. The argument must be the theme's column in kColorRows.
ThemeSpecPtr velkora() { static const ThemeSpecPtr s = build(0); return s; }
ThemeSpecPtr neonPulse() { static const ThemeSpecPtr s = build(1); return s; }
ThemeSpecPtr glass() { static const ThemeSpecPtr s = build(2); return s; }
ThemeSpecPtr eightBitHero() { static const ThemeSpecPtr s = build(3); return s; }

QList<ThemeSpecPtr> all() { return {velkora(), neonPulse(), glass(), eightBitHero()}; }

} // namespace tarvo::BuiltinThemes
