/*
 * Turns a home item into the address of the picture its card shows, and starts loading pictures
 * for rows below the active one. The address rules are chains of candidates in order of
 * preference: each helper gives an address or nothing, and the first hit wins. RowImageUrlCache
 * runs the row rules on a miss and keeps the answer, while unfocusedCardImage settles a card's
 * type and size before asking the cache. The rules use the context's api without checking it; the
 * cache does check, so a direct caller of a resolver must bring one. Prefetching goes from a
 * budget to target rows, then to RowImagePrefetcher, which takes finished addresses and shares its
 * state with its callbacks.
 */
#include "ui/screens/home/home_row_artwork.h"

#include "data/artwork/artwork_rules.h"
#include "data/models/aggregated_item.h"
#include "server_core/api/image_api.h"
#include "ui/navigation/destinations.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tarvo::home {

namespace {

using Url = std::optional<QString>;

double clampedRatio(double dpr) { return std::clamp(dpr, 1.0, 2.0); }

int posterSizeFor(const ArtworkContext &c, double height)
{
    return artworkRequestWidth(ArtworkShape::Poster, height, c.devicePixelRatio);
}

int landscapeWidthFor(const ArtworkContext &c, double width)
{
    return artworkRequestWidth(ArtworkShape::Landscape, width, c.devicePixelRatio);
}

// An empty tag or path names no picture.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    // Turns a present but empty text into nothing, so callers need to test only the optional.
    return text && !text->isEmpty() ? text : std::nullopt;
}

bool isType(const AggregatedItem &item, std::initializer_list<std::string_view> types)
{
    const std::string_view type = item.rawType();
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Only the first backdrop is used, as index 0 with the first tag; the empty check must come before
// front().
Url ownBackdrop(const AggregatedItem &item, const ArtworkContext &c, int width)
{
    const QStringList tags = item.backdropImageTags();
    if (tags.isEmpty())
        return std::nullopt;
    return c.api->getBackdropImageUrl(item.id(), width, 0, tags.front());
}

Url parentBackdrop(const AggregatedItem &item, const ArtworkContext &c, int width)
{
    const auto id = item.parentBackdropItemId();
    const QStringList tags = item.parentBackdropImageTags();
    if (!id || id->isEmpty() || tags.isEmpty())
        return std::nullopt;
    return c.api->getBackdropImageUrl(*id, width, 0, tags.front());
}

Url parentThumb(const AggregatedItem &item, const ArtworkContext &c, int width)
{
    const auto id = item.parentThumbItemId();
    const auto tag = item.parentThumbImageTag();
    if (!id || id->isEmpty() || !tag)
        return std::nullopt;
    return c.api->getThumbImageUrl(*id, width, tag);
}

Url ownThumb(const AggregatedItem &item, const ArtworkContext &c, int width)
{
    const auto tag = nonEmpty(item.thumbImageTag());
    return tag ? Url(c.api->getThumbImageUrl(item.id(), width, tag)) : std::nullopt;
}

Url ownPrimary(const AggregatedItem &item, const ArtworkContext &c, std::optional<int> maxHeight,
               std::optional<int> maxWidth)
{
    const auto tag = item.primaryImageTag();
    return tag ? Url(c.api->getPrimaryImageUrl(item.id(), maxWidth, maxHeight, tag)) : std::nullopt;
}

// The id and the tag fall back separately from the series' fields to the parent's. An id alone is
// enough: the address is built even when neither tag exists, so nothing comes back only when both
// ids are missing or empty.
Url seriesPrimary(const AggregatedItem &item, const ArtworkContext &c, std::optional<int> maxHeight,
                  std::optional<int> maxWidth)
{
    auto id = item.seriesId();
    if (!id || id->isEmpty())
        id = item.parentPrimaryImageItemId();
    if (!id || id->isEmpty())
        return std::nullopt;
    auto tag = item.seriesPrimaryImageTag();
    if (!tag)
        tag = item.parentPrimaryImageTag();
    return c.api->getPrimaryImageUrl(*id, maxWidth, maxHeight, tag);
}


} // namespace

std::optional<QString> seerrImageUrl(const QString &root, const std::optional<QString> &path, int width)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    // A path that is already a full address is returned as it is, so the width has no effect on
    // it.
    if (path->startsWith(QLatin1String("http")))
        return *path;
    // The path brings its own leading slash: width 300 and "/a.jpg" give the root followed by
    // "/t/p/w300/a.jpg".
    return root + QStringLiteral("/t/p/w") + QString::number(width) + *path;
}

// Stricter than seerrImageUrl, which accepts any path that is not empty: a path with neither a
// leading slash nor "http" does not count as a backdrop here.
bool hasSeerrBackdrop(const std::optional<QString> &path)
{
    return path && (path->startsWith(QLatin1Char('/')) || path->startsWith(QLatin1String("http")));
}

std::optional<QString> resolvePrimaryImageUrl(const AggregatedItem &item, const ArtworkContext &c,
                                              std::optional<int> maxHeight, std::optional<int> maxWidth)
{
    // A genre prefers the picture of the item it points to when that picture is square, wide or of
    // unknown shape. At a ratio of 0.67 the genre's own primary goes first, and the referenced one
    // is only reached further down.
    if (isType(item, {"Genre", "MusicGenre"})) {
        const auto ratio = item.primaryImageAspectRatio();
        const auto id = item.primaryImageItemId();
        const auto tag = item.primaryImageTagField();
        if ((!ratio || *ratio >= 1.0) && id && tag)
            return c.api->getPrimaryImageUrl(*id, maxWidth, maxHeight, tag);
    }
    if (Url own = ownPrimary(item, c, maxHeight, maxWidth))
        return own;
    if (const auto id = item.primaryImageItemId(); id && item.primaryImageTagField())
        return c.api->getPrimaryImageUrl(*id, maxWidth, maxHeight, item.primaryImageTagField());
    if (const auto id = item.parentPrimaryImageItemId(); id && item.parentPrimaryImageTag())
        return c.api->getPrimaryImageUrl(*id, maxWidth, maxHeight, item.parentPrimaryImageTag());
    return std::nullopt;
}

std::optional<QString> resolvePosterImageUrl(const AggregatedItem &item, const ArtworkContext &c, double cardHeight,
                                             bool seriesThumbnails)
{
    const int p = posterSizeFor(c, cardHeight);
    // An episode without a usable series or parent id falls through to the general primary rules.
    if (seriesThumbnails && isType(item, {"Episode"})) {
        if (Url series = seriesPrimary(item, c, p, std::nullopt))
            return series;
    }
    return resolvePrimaryImageUrl(item, c, p, std::nullopt);
}

std::optional<QString> resolveLandscapeImageUrl(const AggregatedItem &item, const ArtworkContext &c, double cardHeight)
{
    // The width comes from the card's height at 16:9, so a height of 180 asks for a card 320 wide
    // before the pixel ratio is applied.
    const int w = landscapeWidthFor(c, cardHeight * 16.0 / 9.0);
    if (Url own = ownBackdrop(item, c, w))
        return own;
    // These two types skip the parent's backdrop and go straight to the primary picture, which is
    // limited by width only.
    if (!isType(item, {"Video", "MusicVideo"})) {
        if (Url parent = parentBackdrop(item, c, w))
            return parent;
    }
    return resolvePrimaryImageUrl(item, c, std::nullopt, w);
}

std::optional<QString> resolveSeriesImageForRowType(const AggregatedItem &item, const ArtworkContext &c,
                                                    pref::ImageType type, double cardHeight)
{
    const double ratio = clampedRatio(c.devicePixelRatio);
    // This width is truncated and uses the clamped ratio directly, unlike the poster size below.
    // With a height of 100 at 1.5x, a thumb asks for 266 and a banner, at 200:37, for 810.
    const int q = int(cardHeight * ratio * (type == pref::ImageType::banner ? 200.0 / 37.0 : 16.0 / 9.0));
    const int p = posterSizeFor(c, cardHeight);
    // The shared tail of the thumb and banner cases. Unlike seriesPrimary, it needs both a series
    // id and a tag, so it can end with nothing and let the caller go on to the item's own
    // pictures.
    const auto fallbacks = [&]() -> Url {
        if (Url parent = parentBackdrop(item, c, q))
            return parent;
        const auto seriesId = item.seriesId();
        const auto tag = item.seriesPrimaryImageTag();
        if (seriesId && !seriesId->isEmpty() && tag)
            return c.api->getPrimaryImageUrl(*seriesId, q, std::nullopt, tag);
        return std::nullopt;
    };
    switch (type) {
    case pref::ImageType::poster: return seriesPrimary(item, c, p, std::nullopt);
    case pref::ImageType::thumb:
        if (Url thumb = parentThumb(item, c, q))
            return thumb;
        return fallbacks();
    case pref::ImageType::banner: {
        const auto seriesId = item.seriesId();
        const auto banner = nonEmpty(item.seriesBannerImageTag());
        if (seriesId && !seriesId->isEmpty() && banner)
            return c.api->getBannerImageUrl(*seriesId, q, banner);
        if (Url thumb = parentThumb(item, c, q))
            return thumb;
        return fallbacks();
    }
    }
    return std::nullopt;
}

std::optional<QString> resolveRowImageUrl(const AggregatedItem &item, const ArtworkContext &c, pref::ImageType type,
                                          bool seriesThumbnails, bool libraryTiles, double cardHeight)
{
    // A library tile whose primary picture is square or wide gets no address in a poster row. An
    // unknown ratio does not stop here and follows the normal rules.
    if (type == pref::ImageType::poster && libraryTiles) {
        const auto ratio = item.primaryImageAspectRatio();
        if (ratio && *ratio >= 1.0)
            return std::nullopt;
    }
    const int p = posterSizeFor(c, cardHeight);
    // Studios and networks use only their own primary picture, bounded in both directions; without
    // one the result is empty and no later rule is tried.
    if (isType(item, {"Studio", "Network"}))
        return ownPrimary(item, c, p, landscapeWidthFor(c, cardHeight * 16.0 / 9.0));
    // These pictures come from the movie database root rather than the server's image interface.
    // The row's type only decides which of the two is preferred; the other stands in when it is
    // missing.
    if (item.serverId() == QLatin1String("seerr")) {
        const Url backdrop = seerrImageUrl(c.movieDatabaseRoot, nonEmpty(item.backdropPath()), 1280);
        const Url poster = seerrImageUrl(c.movieDatabaseRoot, nonEmpty(item.posterPath()), 300);
        if (type == pref::ImageType::poster)
            return poster ? poster : backdrop;
        return backdrop ? backdrop : poster;
    }
    if (Destinations::isLiveTvChannelType(item.type().value_or(QString()))) {
        if (const auto logo = item.logoImageTag())
            return c.api->getLogoImageUrl(item.id(), p, logo);
    }
    // In a poster row an episode takes its series' picture even with series thumbnails off; in the
    // other types the setting decides.
    if (isType(item, {"Episode"}) && (seriesThumbnails || type == pref::ImageType::poster)) {
        if (Url series = resolveSeriesImageForRowType(item, c, type, cardHeight))
            return series;
    }
    const bool hasOwnBackdrop = !item.backdropImageTags().isEmpty();
    if (type == pref::ImageType::banner) {
        const int w = landscapeWidthFor(c, cardHeight * 200.0 / 37.0);
        if (libraryTiles) {
            if (Url primary = ownPrimary(item, c, std::nullopt, w))
                return primary;
        }
        if (const auto banner = nonEmpty(item.bannerImageTag()))
            return c.api->getBannerImageUrl(item.id(), w, banner);
        if (Url thumb = ownThumb(item, c, w))
            return thumb;
        // Past this check the item has a backdrop of its own, so the last return of the banner
        // case yields an address.
        if (!hasOwnBackdrop)
            return resolvePosterImageUrl(item, c, cardHeight, seriesThumbnails);
        return ownBackdrop(item, c, w);
    }
    if (type == pref::ImageType::thumb) {
        const int w = landscapeWidthFor(c, cardHeight * 16.0 / 9.0);
        const bool video = isType(item, {"Video", "MusicVideo"});
        // Videos try their own primary picture whatever the setting, episodes only while series
        // thumbnails are off.
        if ((!seriesThumbnails || video) && isType(item, {"Episode", "Video", "MusicVideo"})) {
            if (Url primary = ownPrimary(item, c, p, w))
                return primary;
        }
        if (Url thumb = ownThumb(item, c, w))
            return thumb;
        if (!hasOwnBackdrop) {
            // With series thumbnails off, an episode skips the parent's thumb and goes to the
            // landscape rules, which may still use the parent's backdrop.
            if (isType(item, {"Episode"}) && !seriesThumbnails)
                return resolveLandscapeImageUrl(item, c, cardHeight);
            if (Url thumb = parentThumb(item, c, w))
                return thumb;
            if (Url parent = parentBackdrop(item, c, w))
                return parent;
            return resolveLandscapeImageUrl(item, c, cardHeight);
        }
        return ownBackdrop(item, c, w);
    }
    return resolvePosterImageUrl(item, c, cardHeight, seriesThumbnails);
}

std::optional<QString> resolveModernFocusedImageUrl(const AggregatedItem &item, const ArtworkContext &c,
                                                    bool seriesThumbnails, double cardHeight,
                                                    const std::optional<QString> &fetchedBackdrop)
{
    const int w = landscapeWidthFor(c, cardHeight * 16.0 / 9.0);
    const int p = posterSizeFor(c, cardHeight);
    if (isType(item, {"Genre", "MusicGenre"})) {
        if (Url parent = parentBackdrop(item, c, w))
            return parent;
    }
    if (item.serverId() == QLatin1String("seerr")) {
        const auto backdrop = nonEmpty(item.backdropPath());
        // A backdrop found by a search wins over the item's own path; the smaller poster is used
        // only when there is neither.
        if (fetchedBackdrop || hasSeerrBackdrop(backdrop))
            return seerrImageUrl(c.movieDatabaseRoot, fetchedBackdrop ? fetchedBackdrop : backdrop, 1280);
        return seerrImageUrl(c.movieDatabaseRoot, nonEmpty(item.posterPath()), 300);
    }
    if (isType(item, {"Episode"}) && !seriesThumbnails) {
        if (Url primary = ownPrimary(item, c, p, w))
            return primary;
    }
    // The order of this list is the order of preference. All four candidates are worked out before
    // the loop looks at the first.
    for (const Url &url : {ownThumb(item, c, w), parentThumb(item, c, w), ownBackdrop(item, c, w),
                           parentBackdrop(item, c, w)}) {
        if (url)
            return url;
    }
    return resolvePrimaryImageUrl(item, c, p, w);
}

std::optional<QString> RowImageUrlCache::get(const AggregatedItem &item, const ArtworkContext &c, pref::ImageType type,
                                             bool seriesThumbnails, bool libraryTiles, double cardHeight)
{
    // The key must hold each argument that changes the answer, so a new parameter of
    // resolveRowImageUrl belongs here too. Heights are rounded to whole units: 179.6 and 180.4
    // share an entry. Image tags and the movie database root are not part of it, so an entry keeps
    // its first answer until the cache is emptied.
    const QString key = QStringList{item.serverId(), item.id(), item.mediaType(),
                                    QString::number(int(type)), QString::number(std::lround(cardHeight)),
                                    seriesThumbnails ? QStringLiteral("1") : QStringLiteral("0"),
                                    QString::number(c.devicePixelRatio, 'f', 2),
                                    libraryTiles ? QStringLiteral("1") : QStringLiteral("0")}
                            .join(QLatin1Char('|'));
    // A stored empty result counts as found, so an item without a picture is not resolved again on
    // each call.
    if (const auto found = m_urls.constFind(key); found != m_urls.constEnd())
        return *found;
    // Checked before inserting, so the map can reach 601 entries; the next miss empties it and
    // starts again from one.
    if (m_urls.size() > kLimit)
        m_urls.clear();
    std::optional<QString> url;
    if (c.api) {
        // An item whose fields have unexpected kinds shows its placeholder.
        try {
            url = resolveRowImageUrl(item, c, type, seriesThumbnails, libraryTiles, cardHeight);
        } catch (const std::exception &) {
            // The empty result is stored below like any other, so the same item does not throw
            // again on the next request.
            url.reset();
        }
    }
    m_urls.insert(key, url);
    return url;
}

CardImage unfocusedCardImage(const HomeRow &row, const AggregatedItem &item, const Settings &s, bool seriesThumbnails,
                             const ArtworkContext &c, RowImageUrlCache &cache)
{
    CardImage card;
    const bool libraryTiles = row.rowType == HomeRowType::libraryTiles;
    const double scale = rowPlatformScale(row, s);
    const bool modern = isRowModern(row, s);
    const bool staticTiles = isModernMyMediaStatic(row, s);
    // Classic rows and static tiles take their shape from the image type. The type must be final
    // before the ratio is asked for, since the ratio picks the landscape or portrait height and
    // the height is part of the cache key.
    if (!modern || staticTiles) {
        pref::ImageType type = rowImageType(row, s);
        if (isSeerrFilterRow(row) || staticTiles)
            type = pref::ImageType::thumb;
        card.aspectRatio = aspectRatioForRowItem(item, row, type);
        card.height = (card.aspectRatio > 1 ? s.poster.landscape : s.poster.portrait) * scale;
        card.url = cache.get(item, c, type, seriesThumbnails, libraryTiles, card.height);
    } else {
        // Modern cards at rest are portrait and twice the poster height: a portrait size of 150 at
        // scale 1 gives 300 high and 200 wide, or 300 by 300 in an audio row.
        card.height = s.poster.portrait * scale * 2;
        card.aspectRatio = row.isAudio ? 1 : 2.0 / 3.0;
        // Episodes ask for the series' picture here even when the setting is off.
        const bool preferSeries = seriesThumbnails || item.rawType() == "Episode";
        card.url = cache.get(item, c, pref::ImageType::poster, preferSeries, libraryTiles, card.height);
    }
    card.width = card.height * card.aspectRatio;
    return card;
}

// The pair is extra cards, then rows ahead: a cellular connection fetches one row with only its
// visible cards, others two rows with two cards more each.
std::optional<PrefetchBudget> rowPrefetchBudget(bool online, bool cellularOnly, bool inBackground, bool reducedTier)
{
    if (reducedTier || !online || inBackground)
        return std::nullopt;
    return cellularOnly ? PrefetchBudget{0, 1} : PrefetchBudget{2, 2};
}

int visibleCardCount(double screenWidth, double cardWidth)
{
    // The 16 is added to each card's width: a screen of 1920 with cards of 200 gives 1920 / 216 =
    // 8.9, so 9. The guard also keeps a card without a size from reaching the division.
    if (screenWidth <= 0 || cardWidth + 16 <= 0 || cardWidth <= 0)
        return 0;
    return int(std::ceil(screenWidth / (cardWidth + 16)));
}

std::vector<PrefetchTarget> homeRowPrefetchTargets(const std::vector<const HomeRow *> &rows, std::optional<int> activeRow,
                                                   const PrefetchBudget &budget,
                                                   const std::function<int(const HomeRow &)> &visibleCards)
{
    std::vector<PrefetchTarget> targets;
    const int active = activeRow.value_or(0);
    // The window is fixed: with row 3 active and two rows ahead, only rows 4 and 5 are considered,
    // and a skipped row is not replaced by a later one. Without an active row it starts at row 1.
    for (int i = active + 1; i <= active + budget.rowsAhead && i < int(rows.size()); ++i) {
        if (i < 0)
            continue;
        const HomeRow &row = *rows[size_t(i)];
        if (row.isLoading || row.items.empty() || row.rowType == HomeRowType::liveTv
            || row.rowType == HomeRowType::libraryTilesSmall)
            continue;
        // With 20 items, 9 visible and 2 extra this gives 11; with 11 visible the sum of 13 is cut
        // to 12.
        const int count = std::min({int(row.items.size()), budget.extraCards + visibleCards(row), 12});
        if (count > 0)
            targets.push_back({i, count});
    }
    return targets;
}

RowImagePrefetcher::RowImagePrefetcher(Precache precache) : m_precache(std::move(precache)) {}

// Cards are taken in the order given, so the caller's order is the priority. The state has no
// lock, so completions must arrive on the thread that calls this.
int RowImagePrefetcher::run(const std::vector<Card> &cards, double devicePixelRatio)
{
    // Checked once per run, before any card is looked at, so addresses added during this run are
    // not dropped halfway through it.
    if (m_state->started.size() > kRememberedLimit)
        m_state->started.clear();
    int started = 0;
    for (const Card &card : cards) {
        if (card.url.isEmpty() || m_state->started.contains(card.url))
            continue;
        // The cards left over are not remembered, so a later run can still start them; a
        // completion only frees a slot and starts nothing itself.
        if (m_state->inFlight >= kMaxInFlight)
            break;
        // Recorded before the call because the callback may run inside it: a failure reported at
        // once must find the address to remove and the count to lower.
        m_state->started.insert(card.url);
        ++m_state->inFlight;
        ++started;
        DecodeWidthOptions options;
        options.minWidth = 64;
        // Only clearly wide cards may decode up to 960; a square or 2:3 card stays within 640.
        options.maxWidth = card.aspectRatio > 1.2 ? 960 : 640;
        const int decodeWidth = artworkDecodeWidth(card.width, devicePixelRatio, options);
        // A fetch may finish after the prefetcher is gone. The weak pointer lets the callback
        // notice that and do nothing, and the address is copied because the card belongs to the
        // caller.
        std::weak_ptr<State> weak = m_state;
        const QString url = card.url;
        m_precache(url, decodeWidth, [weak, url](bool ok) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            // The floor keeps the count from going negative should a completion be reported more
            // than once.
            state->inFlight = std::max(0, state->inFlight - 1);
            // Forgetting a failed address lets a later run try it again; a successful one stays
            // remembered and is skipped.
            if (!ok)
                state->started.remove(url);
        });
    }
    return started;
}

} // namespace tarvo::home
