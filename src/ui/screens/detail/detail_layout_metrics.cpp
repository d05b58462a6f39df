/*
 * Turns the screen size, the form factor and a few preferences into the sizes and the layout
 * choice behind the detail layouts. The functions keep no changing state and build on one another:
 * detailIsCompact feeds useDesktopDetailLayout, which settles the classic poster, while
 * minimalistSectionCardWidth turns a height budget into a still height for
 * minimalistEpisodeCardWidth, which sizes its cards through NouveauRailMetrics. detailLayoutFor
 * picks the layout from the style and the item type. The functions at the end read the hidden
 * sections out of the preferences.
 */
#include "ui/screens/detail/detail_layout_metrics.h"

#include "preference/button_layout.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QStringList>

namespace tarvo {

DetailScreenFacts DetailScreenFacts::current(QSizeF screen)
{
    return {PlatformDetection::isTV(), PlatformDetection::hasMobileFormFactor(), screen};
}

double NouveauRailMetrics::itemWidth(double available) const
{
    // An infinite or NaN width must not reach the conversion to int below, so the clamped base
    // width stands in.
    if (!std::isfinite(available) || available <= 0)
        return std::clamp(baseWidth, minWidth, maxWidth);
    const int count = std::max(minCount, int(std::floor((available + gap) / (baseWidth + gap))));
    // Each whole item brings one gap, and the peeking one takes its fraction of a width. With gap
    // 20, base 266 and peek 0.35, 1200 available gives floor(1220 / 286) = 4 items of (1200 - 80)
    // / 4.35, about 257.
    const double width = (available - count * gap) / (count + peekFraction);
    return std::clamp(width, minWidth, maxWidth);
}

NouveauRailMetrics NouveauRailMetrics::scaled(double factor) const
{
    if (factor == 1.0)
        return *this;
    // The gap and the peek fraction keep their values, so a larger factor widens the cards and not
    // the space between them.
    NouveauRailMetrics out = *this;
    out.baseWidth *= factor;
    out.minWidth *= factor;
    out.maxWidth *= factor;
    return out;
}

bool detailIsCompact(const DetailScreenFacts &facts)
{
    if (facts.tv)
        return false;
    if (facts.phone)
        return true;
    return facts.screen.width() < 600;
}

bool useDesktopDetailLayout(const DetailScreenFacts &facts)
{
    if (!detailIsCompact(facts))
        return true;
    const double w = facts.screen.width();
    const double h = facts.screen.height();
    // A phone on its side gets the desktop layout from 700 wide: 844 x 390 does, 667 x 375 does
    // not. A window under 600 without the phone form factor stays on the small layout whatever its
    // shape.
    return facts.phone && !facts.tv && w > h && w >= 700;
}

double detailDesktopScale(const UserPreferences *preferences)
{
    if (!preferences)
        return 1.0;
    return pref::scaleFactor(preferences->get(UserPreferences::desktopUiScale));
}

QSizeF classicDetailPosterSize(const DetailScreenFacts &facts, const UserPreferences *preferences)
{
    if (useDesktopDetailLayout(facts)) {
        const double scale = detailDesktopScale(preferences);
        return {165 * scale, 248 * scale};
    }
    return {120, 180};
}

double detailPortraitBackdropGap(QSizeF size, double extra) { return size.height() * 0.26 + extra; }

bool detailUsesLandscapeLayout(const DetailScreenFacts &facts)
{
    // Orientation matters on phones alone; a tall desktop window still counts as landscape here.
    if (facts.tv || !facts.phone)
        return true;
    return facts.screen.width() > facts.screen.height();
}

// A missing type compares unequal to the string, so it does not fall back.
bool detailFallsBackToModern(const std::optional<QString> &type) { return type == QStringLiteral("Playlist"); }

double nouveauHeroScale(QSizeF size)
{
    // A square size takes the landscape branch. Full scale is reached at 430 wide in portrait and
    // 1920 in landscape.
    if (size.height() > size.width())
        return std::clamp(size.width() / 430, 0.84, 1.0);
    return std::clamp(size.width() / 1920, 0.9, 1.08);
}

double nouveauHeroMinHeight(QSizeF size)
{
    if (size.height() > size.width() && size.width() < 600)
        return std::clamp(size.height() * 0.6, 500.0, 610.0);
    return std::clamp(size.height() * 0.74, 560.0, 720.0);
}

double nouveauHorizontalInset(const DetailScreenFacts &facts)
{
    if (facts.tv)
        return 56;
    return std::clamp(facts.screen.width() * 0.046, 56.0, 96.0);
}

double nouveauHeroTop(const DetailScreenFacts &facts, bool navbarAtTop, double topToolbarBaseHeight)
{
    const double scale = nouveauHeroScale(facts.screen);
    // At scale 1 this prefers 212 under a top bar and 152 without one. The lower bounds take
    // effect only for scales below about 0.9, which nouveauHeroScale gives in portrait.
    const double preferred = navbarAtTop ? std::clamp(scale * 212, 190.0, 232.0) : std::clamp(scale * 152, 136.0, 166.0);
    const double floor = std::max(navbarAtTop ? topToolbarBaseHeight : 0.0, facts.screen.height() * 0.2);
    return std::min(preferred, floor);
}

double minimalistEpisodeCardWidth(bool landscape, double available, std::optional<double> maxStillHeight,
                                  double desktopScale)
{
    const NouveauRailMetrics base = landscape ? NouveauRailMetrics{20, 266, 170, 340, 0.35, 1}
                                              : NouveauRailMetrics{14, 150, 120, 200, 0.3, 1};
    const NouveauRailMetrics rail = base.scaled(desktopScale);
    double width = rail.itemWidth(available);
    if (maxStillHeight && std::isfinite(*maxStillHeight)) {
        // Stills are 16:9, so a height of 135 caps the width at 240. A tiny or negative height
        // still leaves 120.
        const double cap = std::max(*maxStillHeight * 16 / 9, 120.0);
        // The cap may push the card below the rail's own minimum width, down to 120. The inner max
        // keeps the upper bound from falling under the lower one, which std::clamp requires: a
        // portrait rail scaled by 0.5 has a maximum of 100.
        width = std::clamp(std::min(width, cap), 120.0, std::max(120.0, rail.maxWidth));
    }
    return std::round(width);
}

bool minimalistServesType(const std::optional<QString> &type)
{
    static const QStringList served{QStringLiteral("Movie"), QStringLiteral("Series"), QStringLiteral("Season"),
                                    QStringLiteral("Episode"), QStringLiteral("Video"), QStringLiteral("MusicVideo")};
    return type && served.contains(*type);
}

DetailLayoutKind detailLayoutFor(pref::DetailScreenStyle style, const std::optional<QString> &type)
{
    using S = pref::DetailScreenStyle;
    // There is no default label; a value outside the enumerators reaches the last return and gets
    // the modern layout.
    switch (style) {
    case S::modern:
        return DetailLayoutKind::Modern;
    case S::classic:
        return DetailLayoutKind::Classic;
    case S::nouveau:
        // Every item: a person gets the person page, the others the media page.
        return DetailLayoutKind::Nouveau;
    case S::spotlight:
        return detailFallsBackToModern(type) ? DetailLayoutKind::Modern : DetailLayoutKind::Spotlight;
    case S::minimalist:
        // Playlists must be caught first, since minimalistServesType refuses them too and would
        // send them to spotlight.
        if (detailFallsBackToModern(type))
            return DetailLayoutKind::Modern;
        return minimalistServesType(type) ? DetailLayoutKind::Minimalist : DetailLayoutKind::Spotlight;
    }
    return DetailLayoutKind::Modern;
}

MinimalistLandscapeFrame minimalistLandscapeFrame(double height, double bottomInset)
{
    MinimalistLandscapeFrame f;
    f.compact = std::isfinite(height) && height - bottomInset < 640;
    f.railGap = f.compact ? 20 : 34;
    f.top = f.compact ? 24 : 40;
    f.bottom = bottomInset + 44;
    f.ratingsGap = f.compact ? 10 : 14;
    f.actionsGap = f.compact ? 16 : 26;
    const double h = height - f.top - f.bottom;
    // A 720 high window without inset leaves 720 - 40 - 44 = 636, and the rail gets (636 - 34) *
    // 0.46, about 277. An infinite result counts as no budget in minimalistSectionCardWidth.
    f.railMaxHeight = std::isfinite(h) ? (h - f.railGap) * 0.46 : std::numeric_limits<double>::infinity();
    return f;
}

MinimalistPortraitFrame minimalistPortraitFrame(bool compact, double bottomInset)
{
    MinimalistPortraitFrame f;
    f.side = compact ? 20 : 36;
    f.top = 24;
    f.bottom = (compact ? 24 : 36) + bottomInset;
    f.ratingsGap = compact ? 10 : 14;
    f.sectionGap = compact ? 20 : 28;
    return f;
}

double minimalistDimmingAlpha(qint64 blurAmount)
{
    // The conversion to double comes before the division; in integers, amounts below 25 would all
    // give 0. An amount of 10 gives 0.55.
    return double(std::clamp<qint64>(blurAmount, 0, 25)) / 25 * 0.5 + 0.35;
}

std::optional<int> minimalistActionCount(bool kidsMode, qint64 maxVisiblePreference, bool landscape)
{
    if (kidsMode)
        return 4;
    // This test has to precede the next one, which takes zero and the other negative values as
    // automatic.
    if (maxVisiblePreference == -1)
        return std::nullopt;
    if (maxVisiblePreference <= 0)
        return landscape ? 5 : 4;
    return int(maxVisiblePreference) + 1;
}

double minimalistTitleBlockHeight(double cardWidth, double textScale)
{
    const double font = cardWidth >= 240 ? 18 : 15;
    // Two lines at 1.25 times the font size, plus a gap that ignores the text scale: 53 for the
    // large font at scale 1, 45.5 for the small one.
    return 2 * 1.25 * font * textScale + 8;
}

double minimalistRailHeight(double cardWidth, double textScale)
{
    return cardWidth * 9 / 16 + minimalistTitleBlockHeight(cardWidth, textScale);
}

double minimalistSectionCardWidth(bool landscape, double available, std::optional<double> maxHeight, bool tabsShown,
                                  double desktopScale, double textScale)
{
    std::optional<double> budget;
    // The budget counts the name block of the widest card (the larger font).
    if (maxHeight && std::isfinite(*maxHeight))
        budget = *maxHeight - (tabsShown ? 62 : 0) - minimalistTitleBlockHeight(1e9, textScale);
    return minimalistEpisodeCardWidth(landscape, available, budget, desktopScale);
}

DetailSectionVisibility DetailSectionVisibility::of(const UserPreferences &preferences)
{
    return DetailSectionVisibility(detailSectionLayout().hidden(preferences));
}

DetailPagePreferences DetailPagePreferences::of(const UserPreferences *prefs)
{
    if (!prefs)
        return {};
    // The pointer is kept without ownership, so the preferences must outlive the result.
    return {prefs, DetailSectionVisibility::of(*prefs), prefs->get(UserPreferences::hideDetailsMediaDescription)};
}

bool DetailSectionVisibility::shows(pref::DetailSection section) const
{
    // Only hidden ids are stored, so a section missing from the set is shown.
    return !m_hidden.contains(pref::layoutId(section));
}

size_t qHash(const DetailSectionVisibility &visibility, size_t seed) { return qHash(visibility.hiddenIds(), seed); }

} // namespace tarvo
