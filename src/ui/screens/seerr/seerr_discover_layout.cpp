/*
 * Holds the layout numbers and the focus and text rules of the discover page as free functions
 * without state. Each result depends only on the arguments, apart from the focus scale taken from
 * the card rules. rowKind() folds the many row types into a few kinds, on which the metrics, the
 * memory keys and the focus rules build.
 */
#include "ui/screens/seerr/seerr_discover_layout.h"

#include "data/viewmodels/seerr_discover_view_model.h"
#include "ui/components/media/card_rules.h"

#include <cmath>

namespace tarvo::seerr_discover {

using pref::NavbarPosition;
using pref::SeerrRowType;

// On a TV with a top bar and no safe area, the allowance is 95 - 12 = 83, so the panel starts at
// 83 and both left values are 64. On a phone with a top bar and a safe area of 24, the panel
// starts at 72 and the entry at 112.
Geometry geometry(Device device, NavbarPosition navbar, double safeTop)
{
    Geometry g;
    const double toolbar = device.tv ? 95 : device.phone ? 60 : 80;
    g.toolbarAllowance = navbar == NavbarPosition::top ? toolbar - 12 : 28;
    g.panelTop = safeTop + g.toolbarAllowance;
    // The phone test comes first, so a phone gets no inset even with the navigation bar on the
    // left.
    if (device.phone)
        g.contentLeftInset = 0;
    else if (navbar == NavbarPosition::left)
        g.contentLeftInset = 56 + 16;
    else if (navbar == NavbarPosition::top && device.tv)
        g.contentLeftInset = 48 + 16;
    else
        g.contentLeftInset = 16;
    g.panelLeftPadding = device.phone ? 48 : navbar == NavbarPosition::left ? 80 + 16 : 48 + 16;
    g.entryTop = g.panelTop + (device.phone ? 40 : 0);
    return g;
}

// The scale must not be 0, because media rows divide by it. Item widths are returned unscaled,
// while heights, paddings and spacing include the scale.
RowMetrics rowMetrics(SeerrDiscoverRowKind kind, double scale, Device device, bool expansion)
{
    RowMetrics m;
    m.sidePadding = 20 * scale;
    m.topPadding = 5 * scale;
    m.bottomPadding = 5 * scale;
    if (kind == SeerrDiscoverRowKind::Media) {
        const bool grows = expansion && !device.phone;
        const double focusScale = cards::focusScale(device.tv);
        // Room for a focused card to grow. With a focus scale of 1.1 and a scale of 1 it is 19.5,
        // which gives a row height of 279.5, a spacing of 18.5 and a top padding of 24.5.
        const double allowance = grows ? (focusScale - 1) * 195 : 0;
        m.itemWidth = 130;
        m.rowHeight = 260 * scale + allowance;
        m.spacing = grows ? 12 * scale + 130 * (focusScale - 1) / 2 : 12 * scale;
        m.topPadding += allowance;
        // The allowance is divided by the scale first so that the final multiplication leaves it
        // unscaled, as in rowHeight.
        m.bodyHeight = (260 + allowance / scale + 10) * scale;
        return m;
    }
    m.itemWidth = 180;
    m.rowHeight = 90 * scale;
    m.spacing = 12 * scale;
    // The shortcuts row's section value comes already scaled, and is scaled again.
    const double section = kind == SeerrDiscoverRowKind::Shortcuts ? 100 * scale : 90;
    m.bodyHeight = (section + 10) * scale;
    return m;
}

SeerrDiscoverRowKind rowKind(SeerrRowType type)
{
    switch (type) {
    case SeerrRowType::shortcuts: return SeerrDiscoverRowKind::Shortcuts;
    case SeerrRowType::movieGenres:
    case SeerrRowType::seriesGenres: return SeerrDiscoverRowKind::Genres;
    case SeerrRowType::studios: return SeerrDiscoverRowKind::Studios;
    case SeerrRowType::networks: return SeerrDiscoverRowKind::Networks;
    // Every type not named above is a media row, so a new type lands here unless it gets its own
    // case.
    default: return SeerrDiscoverRowKind::Media;
    }
}

QString rowTypeName(SeerrRowType type)
{
    switch (type) {
    case SeerrRowType::shortcuts: return QStringLiteral("shortcuts");
    case SeerrRowType::recentRequests: return QStringLiteral("recentRequests");
    case SeerrRowType::yourWatchlist: return QStringLiteral("yourWatchlist");
    case SeerrRowType::recentlyAdded: return QStringLiteral("recentlyAdded");
    case SeerrRowType::trending: return QStringLiteral("trending");
    case SeerrRowType::popularMovies: return QStringLiteral("popularMovies");
    case SeerrRowType::movieGenres: return QStringLiteral("movieGenres");
    case SeerrRowType::upcomingMovies: return QStringLiteral("upcomingMovies");
    case SeerrRowType::studios: return QStringLiteral("studios");
    case SeerrRowType::popularSeries: return QStringLiteral("popularSeries");
    case SeerrRowType::seriesGenres: return QStringLiteral("seriesGenres");
    case SeerrRowType::upcomingSeries: return QStringLiteral("upcomingSeries");
    case SeerrRowType::networks: return QStringLiteral("networks");
    }
    return {};
}

// The index and type together keep two rows of one kind apart, as in
// "seerr_discover_genres_4_movieGenres". Shortcuts carry the index alone.
QString memoryKey(SeerrDiscoverRowKind kind, int index, SeerrRowType type)
{
    const QString at = QString::number(index);
    switch (kind) {
    case SeerrDiscoverRowKind::Shortcuts: return QStringLiteral("seerr_discover_shortcuts_") + at;
    case SeerrDiscoverRowKind::Genres: return QStringLiteral("seerr_discover_genres_") + at + u'_' + rowTypeName(type);
    case SeerrDiscoverRowKind::Studios: return QStringLiteral("seerr_discover_studios_") + at + u'_' + rowTypeName(type);
    case SeerrDiscoverRowKind::Networks:
        return QStringLiteral("seerr_discover_networks_") + at + u'_' + rowTypeName(type);
    case SeerrDiscoverRowKind::Media: return QStringLiteral("seerr_discover_media_") + at + u'_' + rowTypeName(type);
    }
    return {};
}

bool hasFocusableContent(const SeerrDiscoverRow &row)
{
    switch (rowKind(row.type)) {
    case SeerrDiscoverRowKind::Shortcuts: return true;
    case SeerrDiscoverRowKind::Genres: return !row.genres.empty();
    case SeerrDiscoverRowKind::Studios: return !row.studios.empty();
    case SeerrDiscoverRowKind::Networks: return !row.networks.empty();
    case SeerrDiscoverRowKind::Media: return !row.items.empty();
    }
    return false;
}

// Finds the row for the first focus. A row still loading ahead of any filled one gives -1, so
// focus doesn't skip past content about to appear: empty, loading, filled gives -1, but filled,
// loading gives 0.
int initialRowIndex(const std::vector<SeerrDiscoverRow> &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isLoading)
            return -1;
        if (hasFocusableContent(rows[i]))
            return int(i);
    }
    return -1;
}

VerticalStep verticalStep(int index, bool up, int rowCount, const std::function<bool(int)> &rowBuilt,
                          bool entryAttached, NavbarPosition navbar)
{
    const int target = up ? index - 1 : index + 1;
    if (target >= 0 && target < rowCount) {
        // A target within range that isn't built can't take focus; a missing callback counts as
        // not built.
        if (!rowBuilt || !rowBuilt(target))
            return {VerticalMove::notHandled, target, false};
        return {VerticalMove::row, target, false};
    }
    // Only up from row 0 gets here. The requests entry goes before the navigation bar, and with
    // neither the focus stays put. Down from the last row falls through as not handled.
    if (up && target == -1) {
        if (entryAttached)
            return {VerticalMove::requestsEntry, -1, true};
        if (navbar == NavbarPosition::top)
            return {VerticalMove::navigationBar, -1, true};
        return {VerticalMove::stay, -1, true};
    }
    return {VerticalMove::notHandled, -1, false};
}

std::optional<QString> yearOf(const SeerrDiscoverItem &item)
{
    const std::optional<QString> &date = item.releaseDate ? item.releaseDate : item.firstAirDate;
    // A date under four characters has no year to cut; "2024-05-01" gives "2024".
    if (!date || date->size() < 4)
        return std::nullopt;
    return date->left(4);
}

QString voteText(double vote)
{
    // Rounding first sends halves away from zero, so 7.25 becomes "7.3"; a whole 7 still shows as
    // "7.0".
    return QString::number(std::round(vote * 10) / 10, 'f', 1);
}

std::optional<QString> movieDatabaseImage(const QString &root, const QString &sizePath,
                                          const std::optional<QString> &path)
{
    if (!path || !path->startsWith(u'/'))
        return std::nullopt;
    QString base = root;
    // The size path brings its own leading slash, so the root must lose any trailing ones to avoid
    // doubling.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + sizePath + *path;
}

} // namespace tarvo::seerr_discover
