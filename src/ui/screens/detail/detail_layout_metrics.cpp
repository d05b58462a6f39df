#include "ui/screens/detail/detail_layout_metrics.h"

#include "preference/button_layout.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

DetailScreenFacts DetailScreenFacts::current(QSizeF screen)
{
    return {PlatformDetection::isTV(), PlatformDetection::hasMobileFormFactor(), screen};
}

double NouveauRailMetrics::itemWidth(double available) const
{
    if (!std::isfinite(available) || available <= 0)
        return std::clamp(baseWidth, minWidth, maxWidth);
    const int count = std::max(minCount, int(std::floor((available + gap) / (baseWidth + gap))));
    const double width = (available - count * gap) / (count + peekFraction);
    return std::clamp(width, minWidth, maxWidth);
}

NouveauRailMetrics NouveauRailMetrics::scaled(double factor) const
{
    if (factor == 1.0)
        return *this;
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
    if (facts.tv || !facts.phone)
        return true;
    return facts.screen.width() > facts.screen.height();
}

bool detailFallsBackToModern(const std::optional<QString> &type) { return type == QStringLiteral("Playlist"); }

double nouveauHeroScale(QSizeF size)
{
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
        const double cap = std::max(*maxStillHeight * 16 / 9, 120.0);
        width = std::clamp(std::min(width, cap), 120.0, std::max(120.0, rail.maxWidth));
    }
    return std::round(width);
}

DetailSectionVisibility DetailSectionVisibility::of(const UserPreferences &preferences)
{
    return DetailSectionVisibility(detailSectionLayout().hidden(preferences));
}

bool DetailSectionVisibility::shows(pref::DetailSection section) const
{
    return !m_hidden.contains(pref::layoutId(section));
}

size_t qHash(const DetailSectionVisibility &visibility, size_t seed) { return qHash(visibility.hiddenIds(), seed); }

} // namespace tarvo
