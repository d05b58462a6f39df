#pragma once

// The sections an item's page loads around its item once it is there: which
// ones a kind of item shows and in which order (the first at once, the rest
// two by two after the request service's overlay), and each one's request:
// similar items (the chosen recommendation source, else the server's),
// ratings (an episode's from the movie database, else the rating lists),
// extras, lyrics, an artist's albums, a series' next up, a person's works
// and the tracks of an album, artist, playlist or audiobook. The sections
// hold what they load; each writes only its own fields and nothing once its
// ticket is stale; a failed section stays empty (a debug line), but the
// tracks of an album or playlist page are its content, and their failure
// fails the page. Part of ItemDetailViewModel, read as its sections().

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "data/repositories/mdblist_repository.h"
#include "data/viewmodels/item_detail_page_links.h"
#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <optional>

namespace tarvo {

class ItemDetailViewModel;
class UserDataSync;

enum class SimilarSource { jellyfin, velkora, tmdb };

class ItemDetailSections {
public:
    static constexpr int kSimilarLimit = 20;
    static constexpr int kFilmographyLimit = 100;

    ItemDetailSections(const ItemDetailViewModel &page, ItemDetailPageLinks links)
        : m_page(page), m_links(std::move(links)) {}
    ItemDetailSections(const ItemDetailSections &) = delete;
    ItemDetailSections &operator=(const ItemDetailSections &) = delete;

    const QList<AggregatedItem> &similarItems() const { return m_similarItems; }
    bool similarLoaded() const { return m_similarLoaded; }
    SimilarSource similarSource() const { return m_similarSource; }
    const QList<AggregatedItem> &filmography() const { return m_filmography; }
    QList<AggregatedItem> filmographyMovies() const;
    QList<AggregatedItem> filmographySeries() const;
    QList<AggregatedItem> filmographyEpisodes() const;
    QList<AggregatedItem> filmographyMusicVideos() const;
    const std::optional<AggregatedItem> &nextUp() const { return m_nextUp; }
    const RatingMap &ratings() const { return m_ratings; }
    const QList<AggregatedItem> &albums() const { return m_albums; }
    const QList<AggregatedItem> &tracks() const { return m_tracks; }
    const QList<AggregatedItem> &features() const { return m_features; }
    const LyricsData &lyrics() const { return m_lyrics; }

    // Every section the page's item shows; ends when the last one did.
    QCoro::Task<void> loadSecondary(FlowTicket ticket);
    QCoro::Task<void> loadRatings(FlowTicket ticket);
    // The album's or playlist's tracks, or the artist's; a failure is a debug line.
    QCoro::Task<void> loadTracks(FlowTicket ticket, std::optional<QString> artistId);

    // A new load of the page: the similar items are not loaded yet.
    void beginLoad() { m_similarLoaded = false; }
    // The page's main load ended: the former item's lyrics go.
    void clearLyrics() { m_lyrics = LyricsData{}; }
    // The next entry of a box set's play order (none for an empty one).
    void setNextUp(std::optional<AggregatedItem> next) { m_nextUp = std::move(next); }
    // Tracks shown at once, before the server confirms an edit of them.
    void showTracks(QList<AggregatedItem> tracks);
    // Lays the cache's user data over the sections; true when any item changed.
    bool applyUserData(const UserDataSync &cache);

private:
    using Json = nlohmann::json;
    using Loader = std::function<QCoro::Task<void>()>;

    QCoro::Task<void> loadSimilar(FlowTicket ticket);
    QCoro::Task<void> loadFeatures(FlowTicket ticket);
    QCoro::Task<void> loadLyrics(FlowTicket ticket);
    // A section's answer read by `read` into `section`; a failed request (a
    // debug line) leaves the section empty. Nothing once the ticket is stale.
    template <typename T>
    QCoro::Task<void> loadSection(FlowTicket ticket, QCoro::Task<Json> request, std::function<T(Json)> read,
                                  T ItemDetailSections::*section);
    QCoro::Task<void> loadAlbums(FlowTicket ticket);
    QCoro::Task<void> loadNextUp(FlowTicket ticket);
    QCoro::Task<void> loadFilmography(FlowTicket ticket);
    // The tracks of an album or playlist page, its content: a failed or
    // unreadable answer fails the page (its reason and Retry).
    QCoro::Task<void> loadPageTracks(FlowTicket ticket);
    QCoro::Task<void> fetchTracks(FlowTicket ticket, std::optional<QString> artistId);

    const ItemDetailViewModel &m_page;
    ItemDetailPageLinks m_links;

    QList<AggregatedItem> m_similarItems;
    bool m_similarLoaded = false;
    SimilarSource m_similarSource = SimilarSource::jellyfin;
    QList<AggregatedItem> m_filmography;
    std::optional<AggregatedItem> m_nextUp;
    RatingMap m_ratings;
    QList<AggregatedItem> m_albums;
    QList<AggregatedItem> m_tracks;
    QList<AggregatedItem> m_features;
    LyricsData m_lyrics;
};

} // namespace tarvo
