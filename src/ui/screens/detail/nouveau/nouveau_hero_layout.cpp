/*
 * Turns the page's width, height and device kind into the sizes, gaps and insets of its hero
 * section. nouveauHeroFigures() first settles the form (phone portrait, narrow below 700, or wide)
 * and one scale from nouveauActionScale(), then derives the figures from these. NouveauHeroLayout
 * keeps the last result and signals only when a new one differs.
 */
#include "ui/screens/detail/nouveau/nouveau_hero_layout.h"

#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

double nouveauActionScale(double width)
{
    // 1920 gives 1.0, 1280 gives 0.67 raised to 0.9, and 2560 gives 1.33 cut to 1.08. The negated
    // test sends NaN this way, where it becomes 1.0.
    if (!(width < 700)) // a width that is not a number counts as wide
        return std::clamp(std::isfinite(width) ? width / 1920 : 1.0, 0.9, 1.08);
    // 430 gives 1.0, 400 gives 0.93, and 360 gives 0.837 raised to 0.84.
    return std::clamp(width / 430, 0.84, 1.0);
}

NouveauHeroFigures nouveauHeroFigures(const NouveauHeroInputs &in)
{
    const double w = in.width;
    const double h = in.height;
    NouveauHeroFigures f;
    f.portrait = NouveauDetailPage::isPortrait(w, h);
    const bool pp = NouveauDetailPage::isPhonePortrait(w, h);
    f.phonePortrait = pp;
    const bool narrow = w < 700;
    const double s = nouveauActionScale(w);
    f.scale = s;
    f.rowArrows = !in.tv && !in.phoneFormFactor;
    DetailScreenFacts facts;
    facts.tv = in.tv;
    facts.phone = in.phoneFormFactor;
    facts.screen = QSizeF(w, h);
    const double inset = nouveauHorizontalInset(facts);

    // At 1920 wide 0.36 gives 691, cut to 680, and the overview's 612 is cut to 590. At 1280 the
    // limits work from below: 461 becomes 540, and 486 becomes 490.
    f.contentWidth = pp ? w : narrow ? 0.9 * w : std::clamp(0.36 * w, 540.0, 680.0);
    f.overviewWidth = pp ? w : narrow ? f.contentWidth : std::clamp(0.9 * f.contentWidth, 490.0, 590.0);
    f.ratingsWidth = pp ? w : std::max(f.contentWidth, w - 2 * inset);
    f.logoMaxWidth = pp ? (w - 40) * 0.72 : narrow ? 0.73 * f.contentWidth : std::clamp(480 * s, 432.0, 520.0);
    f.logoMaxHeight = pp ? 82 : std::clamp(106 * s, 92.0, 114.0);
    f.titleSize = pp ? 32 : std::clamp(41 * s, 35.0, 44.0);
    f.titleSpacing = pp ? -0.6 : -0.9;
    f.overviewSize = pp ? 15.5 : std::clamp(18 * s, 16.0, 19.0);
    f.overviewLineHeight = pp ? 1.42 : 1.36;
    f.genreSize = pp ? 13.5 : std::clamp(14.5 * s, 13.0, 15.5);
    f.genreGap = pp ? 14 : std::clamp(17 * s, 14.0, 19.0);
    f.genreSpacing = pp ? 1.4 : std::clamp(1.7 * s, 1.4, 1.9);
    f.brandingGap = pp ? 22 : std::clamp(28 * s, 24.0, 30.0);
    f.badgeGap = pp ? 12 : std::clamp(14 * s, 12.0, 15.0);
    f.metadataSize = std::clamp(16 * s, 14.0, 17.0);
    f.metadataSpacing = pp ? 6 : std::clamp(7 * s, 6.0, 8.0);
    f.ratingsGap = pp ? 12 : std::clamp(13 * s, 11.0, 15.0);
    f.technicalGap = pp ? 14 : std::clamp(15 * s, 13.0, 17.0);
    f.overviewGap = pp ? 18 : std::clamp(22 * s, 19.0, 24.0);
    f.actionsGap = pp ? 24 : std::clamp(36 * s, 30.0, 38.0);

    f.actionScale = s;
    const bool compact = !in.tv && (in.phoneFormFactor || w < 600);
    // The desktop scale applies on a TV and on wider non-phone screens; zero or a negative value
    // counts as 1.
    f.buttonScale = compact ? s : s * (in.desktopScale > 0 ? in.desktopScale : 1);

    // Used only in portrait: a width of 800 gives 44, cut to 28. Landscape takes the shared
    // horizontal inset instead.
    const double side = pp ? 20 : std::clamp(w * 0.055, 20.0, 28.0);
    if (f.portrait) {
        f.insetLeft = side;
        f.insetRight = side;
        f.insetTop = pp ? 80 : 20;
        f.insetBottom = pp ? 20 : 24;
        f.heroMinHeight = nouveauHeroMinHeight(facts.screen);
        f.heroGap = pp ? 32 : 48;
        f.sectionInset = side;
    } else {
        f.insetLeft = inset;
        f.insetRight = inset;
        f.insetTop = nouveauHeroTop(facts, in.navbarAtTop, in.toolbarHeight);
        f.insetBottom = std::clamp(40 * nouveauHeroScale(facts.screen), 36.0, 44.0);
        f.heroGap = 64;
        f.sectionInset = inset;
    }
    f.sectionGap = pp ? 32 : 64;
    f.detailsGap = pp ? 56 : 80;
    return f;
}

void NouveauHeroLayout::set(const NouveauHeroFigures &figures)
{
    // Equal figures stop here, so recomputing them without a change does not make bindings
    // evaluate again.
    if (figures == m_figures)
        return;
    m_figures = figures;
    emit changed();
}

} // namespace tarvo
