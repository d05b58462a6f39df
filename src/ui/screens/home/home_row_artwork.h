#pragma once

// Which server image a home card shows, by row kind, image type, style and
// the images the item and its parents carry; a small cache in front of the
// rules; and the bounded, low-priority prefetch of the rows below the focus.

#include "data/models/movie_database_images.h"
#include "data/models/shared_models.h"
#include "ui/screens/home/home_row_geometry.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {
class ImageApi;
}

namespace tarvo::home {

// What a rule needs besides the item: its server's image interface, the
// device pixel ratio and the movie database's image host.
struct ArtworkContext {
    const ImageApi *api = nullptr;
    double devicePixelRatio = 1;
    QString movieDatabaseRoot = MovieDatabaseImageSettings().imageBase;
    // Keeps `api` alive where it is shared.
    std::shared_ptr<const ImageApi> owner;
};

std::optional<QString> seerrImageUrl(const QString &root, const std::optional<QString> &path, int width);
bool hasSeerrBackdrop(const std::optional<QString> &path);

std::optional<QString> resolvePrimaryImageUrl(const AggregatedItem &item, const ArtworkContext &c,
                                              std::optional<int> maxHeight, std::optional<int> maxWidth);
std::optional<QString> resolvePosterImageUrl(const AggregatedItem &item, const ArtworkContext &c, double cardHeight,
                                             bool seriesThumbnails);
std::optional<QString> resolveLandscapeImageUrl(const AggregatedItem &item, const ArtworkContext &c, double cardHeight);
std::optional<QString> resolveSeriesImageForRowType(const AggregatedItem &item, const ArtworkContext &c,
                                                    pref::ImageType type, double cardHeight);
// The card image of a row item; `libraryTiles` for a library-tiles row.
std::optional<QString> resolveRowImageUrl(const AggregatedItem &item, const ArtworkContext &c, pref::ImageType type,
                                          bool seriesThumbnails, bool libraryTiles, double cardHeight);
// The wide image an expanded modern card shows; `fetchedBackdrop` is a
// request-service item's backdrop path found by a search.
std::optional<QString> resolveModernFocusedImageUrl(const AggregatedItem &item, const ArtworkContext &c,
                                                    bool seriesThumbnails, double cardHeight,
                                                    const std::optional<QString> &fetchedBackdrop = std::nullopt);

// Resolved card images by item, type, size and pixel ratio; emptied (not
// evicted entry by entry) once it holds more than 600.
class RowImageUrlCache {
public:
    static constexpr int kLimit = 600;
    std::optional<QString> get(const AggregatedItem &item, const ArtworkContext &c, pref::ImageType type,
                               bool seriesThumbnails, bool libraryTiles, double cardHeight);
    void clear() { m_urls.clear(); }
    int size() const { return int(m_urls.size()); }

private:
    QHash<QString, std::optional<QString>> m_urls;
};

struct CardImage {
    double aspectRatio = 1;
    double width = 0;
    double height = 0;
    std::optional<QString> url;
};
// A card at rest: its size and the image it shows.
CardImage unfocusedCardImage(const HomeRow &row, const AggregatedItem &item, const Settings &s, bool seriesThumbnails,
                             const ArtworkContext &c, RowImageUrlCache &cache);

// ---- prefetch ---------------------------------------------------------------------
struct PrefetchBudget {
    int extraCards = 0;
    int rowsAhead = 0;
};
// None on a reduced-performance device, offline or in the background.
std::optional<PrefetchBudget> rowPrefetchBudget(bool online, bool cellularOnly, bool inBackground, bool reducedTier);

struct PrefetchTarget {
    int rowIndex = 0;
    int count = 0;
};
// The rows after the active one (0 when none) that hold cards, with how many
// of their first cards to fetch (visible + extra, at most 12).
std::vector<PrefetchTarget> homeRowPrefetchTargets(const std::vector<const HomeRow *> &rows, std::optional<int> activeRow,
                                                   const PrefetchBudget &budget,
                                                   const std::function<int(const HomeRow &)> &visibleCards);
int visibleCardCount(double screenWidth, double cardWidth);

// Starts image precaches, at most 8 at a time; remembers up to 800 started
// addresses, so each is fetched once, and forgets one whose fetch failed.
class RowImagePrefetcher {
public:
    static constexpr int kMaxInFlight = 8;
    static constexpr int kRememberedLimit = 800;
    using Done = std::function<void(bool ok)>;
    using Precache = std::function<void(const QString &url, int decodeWidth, Done done)>;

    struct Card {
        QString url;
        double width = 0;
        double aspectRatio = 1;
    };

    explicit RowImagePrefetcher(Precache precache);
    // Returns how many precaches this run started.
    int run(const std::vector<Card> &cards, double devicePixelRatio);
    int inFlight() const { return m_state->inFlight; }
    bool remembers(const QString &url) const { return m_state->started.contains(url); }

private:
    struct State {
        QSet<QString> started;
        int inFlight = 0;
    };
    Precache m_precache;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tarvo::home
