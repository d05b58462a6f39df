/*
 * Turns home rows into the entries that the row list lays out. buildRowEntries calls buildRowEntry
 * for each non-null row, which settles the kind, extent and margins first and then branches:
 * failed rows, square tiles and loading rows return early, and the rest get a card for each item.
 * Sizes come from the geometry functions, artwork from a callback in the context, and texts from
 * cardTexts, which runs a second time for cards that expand on focus. Item getters can throw on
 * fields of an unexpected kind, so a media card's texts and ratings are read inside try blocks
 * with fallbacks.
 */
#include "ui/screens/home/home_row_entries.h"

#include "data/catalogue/home_row_titles.h"
#include "data/catalogue/overview_text.h"
#include "data/models/aggregated_item.h"
#include "data/requests/seerr_shortcuts.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/location_encoding.h"

#include <server_core/errors.h>

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcHomeRowEntries, "tarvotv.home.cards")

namespace tarvo::home {

namespace {

// A ratio that is not a number tells no shape.
bool wideOrUnknownShape(const AggregatedItem &item)
{
    // The doubtful cases give true: a missing ratio and one that throws both count as wide. So
    // does a square image, since the test is >= 1; a 2:3 poster at 0.67 gives false.
    try {
        const auto ratio = item.primaryImageAspectRatio();
        return !ratio || *ratio >= 1;
    } catch (const ItemDataError &) {
        return true;
    }
}

// cardTexts asks this so that a calendar card keeps the item's own subtitle when it expands,
// instead of the metadata line.
bool isCalendarRow(const HomeRow &row)
{
    return row.id == QLatin1String("radarr_calendar") || row.id == QLatin1String("sonarr_calendar")
           || row.id == QLatin1String("merged_calendar");
}

// The order of the tests decides: a row with a failure text is Failed even while it loads, and a
// live TV row that is still loading is Loading, so its tiles wait. Rows of type libraryTiles fall
// through to Media and get artwork cards.
HomeRowKind kindOf(const HomeRow &row)
{
    if (!row.failure.isEmpty())
        return HomeRowKind::Failed;
    if (row.isLoading)
        return HomeRowKind::Loading;
    if (row.rowType == HomeRowType::liveTv)
        return HomeRowKind::LiveTv;
    if (row.rowType == HomeRowType::libraryTilesSmall)
        return HomeRowKind::LibraryButtons;
    return HomeRowKind::Media;
}

// These tiles are fixed shortcuts, not items: they carry a route and an icon and leave the item
// and server ids unset.
QList<HomeCard> liveTvTiles(const AppLocalizations *l10n, double side)
{
    // Picks the translated label through a member pointer, or the English one when there is no
    // localization object. The English text is read as Latin-1, so it has to stay within that
    // range.
    const auto text = [l10n](QString (AppLocalizations::*getter)() const, const char *english) {
        return l10n ? (l10n->*getter)() : QString::fromLatin1(english);
    };
    const struct {
        QString icon, label, route;
    } actions[] = {{QStringLiteral("tv"), text(&AppLocalizations::guide, "Guide"), QStringLiteral("/live-tv/guide")},
                   {QStringLiteral("record"), text(&AppLocalizations::recordings, "Recordings"),
                    QStringLiteral("/live-tv/recordings")},
                   {QStringLiteral("schedule"), text(&AppLocalizations::schedule, "Schedule"),
                    QStringLiteral("/live-tv/schedule")},
                   {QStringLiteral("movie"), text(&AppLocalizations::series, "Series"),
                    QStringLiteral("/live-tv/series-recordings")}};
    QList<HomeCard> tiles;
    for (const auto &action : actions) {
        HomeCard tile;
        // The route differs for each of these tiles, so it serves as the key without a row index.
        tile.key = QStringLiteral("livetv:") + action.route;
        tile.title = action.label;
        tile.icon = action.icon;
        tile.route = action.route;
        tile.width = side;
        tile.height = side;
        tiles.append(tile);
    }
    return tiles;
}

} // namespace

// Uses -1 for a rating the item lacks or can't deliver, so a real rating of 0 stays distinct. Each
// field has its own try block: a critic rating that throws still leaves the community rating and
// the overview in place.
void describeExtendedSection(HomeCard &card, const AggregatedItem &item, bool audioRow, double sectionWidth)
{
    // Built without a row index, so cards for the same item in different rows share one ratings
    // key.
    card.ratingsKey = previewKeyFor(item);
    card.sectionWidth = sectionWidth;
    // A field of an unexpected kind leaves its part out, not the card.
    try {
        card.communityRating = item.communityRating().value_or(-1);
    } catch (const std::exception &) {
        card.communityRating = -1;
    }
    try {
        card.criticRating = int(item.integerCriticRating().value_or(-1));
    } catch (const std::exception &) {
        card.criticRating = -1;
    }
    try {
        card.personalRating = item.personalRating().value_or(-1);
    } catch (const std::exception &) {
        card.personalRating = -1;
    }
    try {
        card.overview = audioRow ? QString() : cleanOverview(item.overview());
    } catch (const std::exception &) {
        card.overview.clear();
    }
}

QString seasonEpisodeLabel(const AggregatedItem &item)
{
    const auto numbers = item.integerSeasonAndEpisode();
    if (!numbers)
        return {};
    return QStringLiteral("S%1:E%2").arg(numbers->first).arg(numbers->second);
}

// Compares the raw type exactly, including case; a type outside this list, such as Season, gets no
// preview.
bool supportsPreview(const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    return type == "Series" || type == "Movie" || type == "Episode" || type == "Video" || type == "MusicVideo";
}

// Joins server and item id, because ids from two servers could coincide. With a row index the key
// also tells apart cards of one item in different rows: item 42 on server a in row 3 gives a:42:3,
// and without the index a:42.
QString previewKeyFor(const AggregatedItem &item, std::optional<int> rowIndex)
{
    QString key = item.serverId() + QLatin1Char(':') + item.id();
    if (rowIndex)
        key += QLatin1Char(':') + QString::number(*rowIndex);
    return key;
}

QString libraryIconFor(const AggregatedItem &item)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("movies"), QStringLiteral("movie")},      {QStringLiteral("tvshows"), QStringLiteral("tv")},
        {QStringLiteral("music"), QStringLiteral("music_note")},  {QStringLiteral("books"), QStringLiteral("book")},
        {QStringLiteral("photos"), QStringLiteral("photo")},      {QStringLiteral("homevideos"), QStringLiteral("videocam")},
        {QStringLiteral("livetv"), QStringLiteral("live_tv")},    {QStringLiteral("playlists"), QStringLiteral("playlist_play")},
        {QStringLiteral("boxsets"), QStringLiteral("collections_bookmark")}};
    // The table's keys are lower case, hence the conversion before the lookup. An empty or unknown
    // collection type gets the folder icon.
    return icons.value(item.collectionType().toLower(), QStringLiteral("folder"));
}

// Take an episode Pilot of the series Show, labelled S1:E1. The title is Show; the subtitle is
// S1:E1 - Pilot on a classic card and S1:E1 on a modern one at rest. Expanded, the modern card
// fills block with S1:E1 - Pilot and the metadata line and leaves subtitle empty. Without a series
// name the episode's own name becomes the title, and without a label the name stands in for it.
CardTexts cardTexts(const AggregatedItem &item, const HomeRow &row, bool modern, bool expanded)
{
    CardTexts texts;
    const std::string_view type = item.rawType();
    const QString name = item.name();
    if (type == "Episode") {
        const QString label = seasonEpisodeLabel(item);
        const QString series = item.seriesName().value_or(QString());
        texts.title = series.isEmpty() ? name : series;
        const QString labelled = label.isEmpty() ? name : label + QStringLiteral(" - ") + name;
        if (modern && expanded)
            texts.block = {labelled, modernMetadataLine(item)};
        else if (modern)
            texts.subtitle = label.isEmpty() ? name : label;
        else
            texts.subtitle = labelled;
        return texts;
    }
    // A modern season card leads with its series and puts the season's name below. A classic one
    // falls through and is titled with the season's name.
    if (type == "Season" && modern) {
        const QString series = item.seriesName().value_or(QString());
        texts.title = series.isEmpty() ? name : series;
        texts.subtitle = name;
        return texts;
    }
    texts.title = name;
    // A list user rating wins over the other subtitles, even on an expanded card. Next comes the
    // metadata line for expanded modern cards outside calendar rows, then the item's own subtitle.
    const QString userRating = item.listUserRating();
    if (item.showsListUserRating() && !userRating.isEmpty())
        texts.subtitle = userRating;
    else if (modern && expanded && !isCalendarRow(row))
        texts.subtitle = modernMetadataLine(item);
    else
        texts.subtitle = item.subtitle().value_or(QString());
    return texts;
}

// Sets the fields common to all kinds first, then lets each kind override or extend them.
HomeRowEntry buildRowEntry(const HomeRow &row, int rowIndex, const EntryContext &c)
{
    const Settings &s = c.settings;
    HomeRowEntry e;
    e.id = row.id;
    e.title = c.l10n ? localizeHomeRowTitle(*c.l10n, row, c.mergeContinueWatchingNextUp) : row.title;
    e.subtitle = rowSubtitle(row, s, c.l10n ? c.l10n->seerrDiscoveryRows() : QStringLiteral("Seerr Discovery Rows"),
                             c.l10n ? c.l10n->seasonalRowSubtitle() : QStringLiteral("Seasonal"));
    e.kind = kindOf(row);
    e.modern = isRowModern(row, s);
    // A loading row can't take focus even if it already holds items. Live TV rows count as filled
    // without items, because their tiles are made here.
    e.focusable = !row.isLoading && (row.rowType == HomeRowType::liveTv || !row.items.empty());
    e.hasItems = row.rowType == HomeRowType::liveTv || !row.items.empty();
    // Needs the subtitle set above, since a subtitle line adds to the static height. With
    // full-screen rows the extent can exceed that height to fill the screen.
    e.extent = estimatedRowExtent(row, s, staticRowHeight(row, s, !e.subtitle.isEmpty()));
    e.contentHeight = rowContentHeight(row, s);
    // Shares out the height the content doesn't use: with an extent of 992 and a content height of
    // 509, a modern row's content starts at 48.3 and a classic one's at 241.5. The max keeps
    // content taller than the extent from starting above it.
    e.contentTop = std::max(0.0, (e.extent - e.contentHeight) * (e.modern ? 0.1 : 0.5));
    e.headerTopMargin = s.modernStyle ? 6 : 16;
    e.headerBottomMargin = s.modernStyle ? 1 : 8;
    e.leadingPadding = s.modernStyle && e.modern ? 16 : 0;
    const double F = s.uiScale;
    // Replaces the card-based sizes set above, since a failed row has no cards to measure.
    if (e.kind == HomeRowKind::Failed) {
        // The row's title, under it why its section shows nothing, and its
        // Retry, which the keys reach as they reach a row of cards.
        e.subtitle = row.failure;
        e.focusable = true;
        e.hasItems = false;
        // In the modern style at scale 1 this is 6 + 28 + 40 + 1 + 48 = 123, which makes the
        // extent 139.
        e.contentHeight = e.headerTopMargin + 28 * F + 2 * 20 * F + e.headerBottomMargin + 48 * F;
        e.extent = e.contentHeight + 16 * F;
        e.contentTop = 0;
        return e;
    }
    if (e.kind == HomeRowKind::LiveTv || e.kind == HomeRowKind::LibraryButtons) {
        const double side = squareTileSide(s);
        e.cardHeight = side;
        e.itemExtent = side;
        e.spacing = rowItemSpacing(s, side);
        e.headroom = e.kind == HomeRowKind::LiveTv ? 0 : focusHeadroom(s, side);
        e.focusRowHeight = side + 56 * F + e.headroom;
        if (e.kind == HomeRowKind::LiveTv) {
            e.cards = liveTvTiles(c.l10n, side);
            return e;
        }
        for (const AggregatedItem &item : row.items) {
            HomeCard tile;
            tile.key = previewKeyFor(item, rowIndex);
            tile.itemId = item.id();
            tile.serverId = item.serverId();
            // The type is a view, which need not end in a null character, so its size is passed
            // along.
            tile.itemType = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
            tile.title = item.name();
            tile.icon = libraryIconFor(item);
            tile.width = side;
            tile.height = side;
            e.cards.append(tile);
        }
        return e;
    }
    // A loading row keeps the sizes set so far and stays without cards.
    if (row.isLoading)
        return e;
    e.cardHeight = cardHeight(row, s);
    // The first card's width stands for the whole row here; each card still gets its own width
    // below.
    e.itemExtent = firstCardWidth(row, s);
    e.spacing = rowItemSpacing(s, e.itemExtent);
    e.headroom = focusHeadroom(s, e.cardHeight);
    // The 50 under classic cards is also what the geometry functions reserve there, so the two
    // have to change together.
    const double textRoom = e.modern ? modernTextAllowance(row, s) * F : 50 * F;
    e.focusRowHeight = e.cardHeight + textRoom + e.headroom + 10 * F;
    // Modern cards expand to their landscape artwork while focused; a static
    // library-tile row shows every card at that width already.
    const bool expands = e.modern && !isModernMyMediaStatic(row, s);
    const ModernCardSizes modernSizes = e.modern ? modernCardSizes(row, s) : ModernCardSizes{};
    for (const AggregatedItem &item : row.items) {
        HomeCard card;
        card.key = previewKeyFor(item, rowIndex);
        card.itemId = item.id();
        card.serverId = item.serverId();
        card.itemType = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
        // A card whose fields have unexpected kinds keeps its placeholder texts.
        try {
            const CardTexts texts = cardTexts(item, row, e.modern, false);
            card.title = texts.title;
            card.subtitle = texts.subtitle;
            card.favorite = item.isFavorite();
            card.played = item.isPlayed();
            card.playedPercentage = item.playedPercentage().value_or(0);
            card.unplayedCount = int(item.unplayedItemCount().value_or(0));
            card.seerrMediaType = item.seerrMediaType().value_or(QString());
            card.seerrStatus = int(item.seerrStatus().value_or(-1));
            // In the genres row, a card of wide or unknown shape is a genre
            // tile; the request service's genre filters are too.
            card.genreTile = (row.rowType == HomeRowType::genres && wideOrUnknownShape(item))
                             || (item.serverId() == u"seerr" && item.rawType() == "Genre");
        } catch (const std::exception &) {
            // Runs also when a field after the texts throws, so the id then replaces a title
            // already set. Fields assigned before the throw keep their values and the others their
            // defaults.
            card.title = item.id();
        }
        card.hasPreview = supportsPreview(item);
        const ArtworkContext artwork = c.artwork ? c.artwork(item.serverId()) : ArtworkContext{};
        // Used when the context has no cache; it lives for a single card, so nothing is reused
        // between cards.
        RowImageUrlCache local;
        const CardImage image = unfocusedCardImage(row, item, s, c.seriesThumbnails, artwork, c.cache ? *c.cache : local);
        card.imageUrl = image.url.value_or(QString());
        card.width = image.width;
        card.height = image.height;
        card.aspectRatio = image.aspectRatio;
        // The expanded look starts as a copy of the resting one, so a card that doesn't expand, or
        // whose expanded texts fail, still has usable values.
        card.expandedWidth = card.width;
        card.expandedAspectRatio = card.aspectRatio;
        card.expandedImageUrl = card.imageUrl;
        card.expandedSubtitle = card.subtitle;
        if (e.modern)
            describeExtendedSection(card, item, row.isAudio, modernSizes.maxExtendedWidth);
        // The height test guards the division for the aspect ratio. A height of 300 and an
        // expanded width of 533.3 give 1.78.
        if (expands && modernSizes.height > 0) {
            card.expandedWidth = modernSizes.expandedWidth;
            card.expandedAspectRatio = modernSizes.expandedWidth / modernSizes.height;
            card.expandedImageUrl =
                resolveModernFocusedImageUrl(item, artwork, c.seriesThumbnails, modernSizes.height).value_or(card.imageUrl);
            try {
                const CardTexts texts = cardTexts(item, row, true, true);
                card.expandedSubtitle = texts.subtitle;
                card.expandedBlock = texts.block;
            } catch (const std::exception &) {
                // Keeps the subtitle at rest.
                qCDebug(lcHomeRowEntries).noquote() << "a card's expanded texts were left at rest:" << failureReason();
            }
        }
        e.cards.append(card);
    }
    return e;
}

// The most specific case is tested first: a recognised shortcut name wins, otherwise a filter type
// makes the card a browse tile, and a card with neither is a title.
QString seerrItemRoute(const AggregatedItem &item)
{
    if (const std::optional<SeerrShortcut> shortcut = seerrShortcutFromName(item.seerrShortcut()))
        return Destinations::seerrShortcut(*shortcut, item.name());
    const std::optional<QString> filterType = item.seerrFilterType();
    if (!filterType) {
        const std::string_view type = item.rawType();
        // Any type but Series or tv is treated as a movie. The title opens by its TMDB id, or by
        // the item's own id when that is missing or empty.
        const QString mediaType = type == "Series" || type == "tv" ? QStringLiteral("tv") : QStringLiteral("movie");
        const QString tmdbId = item.tmdbId().value_or(QString());
        return Destinations::seerrMedia(tmdbId.isEmpty() ? item.id() : tmdbId, mediaType, item.name());
    }
    const QString mediaType = item.mediaType();
    return Destinations::seerrBrowseWith(item.id(), item.seerrFilterName().value_or(item.name()), *filterType,
                                         mediaType.isEmpty() ? QStringLiteral("movie") : mediaType);
}

std::vector<HomeRowEntry> buildRowEntries(const std::vector<std::shared_ptr<const HomeRow>> &rows,
                                          const EntryContext &c)
{
    std::vector<HomeRowEntry> entries;
    entries.reserve(rows.size());
    // The index counts null rows too, though they yield no entry. With rows A, null, B, the entry
    // for B comes second but its cards are keyed with 2, its place in the input.
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[size_t(i)])
            entries.push_back(buildRowEntry(*rows[size_t(i)], i, c));
    }
    return entries;
}

} // namespace tarvo::home
