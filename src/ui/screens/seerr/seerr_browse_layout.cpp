/*
 * Works out the browse grid's geometry, card texts and sort choices in free functions that keep no
 * state, so the result depends on the arguments alone. The screen model passes the answer of
 * isCompact() into grid(), which then picks insets, gap and headroom by it. cardSubtitle() puts
 * into words the badge that badgeOf() finds, and sortAfterTap() relies on sortSelected() to tell a
 * change of direction from a change of field.
 */
#include "ui/screens/seerr/seerr_browse_layout.h"

#include "l10n/app_localizations.h"
#include "ui/components/media/card_rules.h"
#include "ui/screens/seerr/seerr_discover_layout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvo::seerr_browse {

bool isCompact(bool tv, bool phone, double windowWidth)
{
    if (tv)
        return false;
    return phone || windowWidth < 600;
}

Grid grid(double width, bool compact, double posterWidth, bool expansion, bool tv, bool anySubtitle,
          double textScale)
{
    Grid g;
    const double scale = cards::focusScale(tv);
    g.inset = compact ? 16 : 60;
    g.gap = !expansion || compact ? 12 : cards::focusGap(posterWidth, tv);
    g.usable = std::max(0.0, width - 2 * g.inset);
    // Between n columns lie n - 1 gaps, so one gap is added to the width before dividing. A page
    // 1280 wide with an inset of 60, posters of 150 and a gap of 12 has 1160 usable: 1172 / 162
    // gives 7 columns, each about 155 wide.
    g.columns = std::clamp(int(std::floor((g.usable + g.gap) / (posterWidth + g.gap))), 2, 20);
    g.cellWidth = std::max(0.0, (g.usable - (g.columns - 1) * g.gap) / g.columns);
    g.posterHeight = g.cellWidth * 1.5;
    g.labelHeight = (anySubtitle ? 42 : 24) * textScale;
    g.headroom = expansion && !compact ? g.posterHeight * (scale - 1) : 0;
    return g;
}

Badge badgeOf(const SeerrDiscoverItem &item)
{
    // An absent status compares unequal to each number below and so ends as None.
    const std::optional<qint64> status = item.mediaInfo ? item.mediaInfo->status : std::nullopt;
    if (status == 2 || status == 3)
        return Badge::Requested;
    if (status == 4 || status == 5)
        return Badge::Available;
    return Badge::None;
}

QString cardSubtitle(const SeerrDiscoverItem &item, const AppLocalizations *l10n)
{
    QStringList parts;
    if (const std::optional<QString> year = seerr_discover::yearOf(item))
        parts << *year;
    if (item.voteAverage && *item.voteAverage > 0)
        parts << QStringLiteral("★ ") + seerr_discover::voteText(*item.voteAverage);
    switch (badgeOf(item)) {
    case Badge::Requested:
        parts << (l10n ? l10n->seerrRequestedStatus() : QStringLiteral("Requested"));
        break;
    case Badge::Available:
        parts << (l10n ? l10n->seerrAvailableStatus() : QStringLiteral("Available"));
        break;
    case Badge::None:
        break;
    }
    return parts.join(QStringLiteral("  "));
}

double dialogWidth(double windowWidth)
{
    return std::clamp(windowWidth - 32, 280.0, 380.0);
}

namespace {
QString fieldOf(const QString &key) { return key.section(QLatin1Char('.'), 0, 0); }
} // namespace

bool sortSelected(const SeerrSortOption &current, const SeerrSortOption &row)
{
    return fieldOf(current.value) == fieldOf(row.value);
}

SeerrSortOption sortAfterTap(const SeerrSortOption &current, const SeerrSortOption &row)
{
    if (!sortSelected(current, row))
        return row;
    const QString field = fieldOf(current.value);
    // Only a key ending in ".asc" turns descending; one without a direction becomes ascending.
    const bool ascending = current.value.endsWith(QLatin1String(".asc"));
    return SeerrSortOption{row.label, field + (ascending ? QStringLiteral(".desc") : QStringLiteral(".asc"))};
}

} // namespace tarvo::seerr_browse
