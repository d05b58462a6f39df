#pragma once

// The sections an item's page loads around its item once it is there: which
// ones a kind of item shows and in which order (the first at once, the rest
// two by two after the request service's overlay), and each one's request:
// similar items (the chosen recommendation source, else the server's),
// ratings (an episode's from the movie database, else the rating lists),
// extras, lyrics, an artist's albums, a series' next up, a person's works
// and the tracks of an album, artist, playlist or audiobook. Each writes only
// its own fields of the page and nothing once its ticket is stale; a failed
// section stays empty (a debug line), but the tracks of an album or playlist
// page are its content, and their failure fails the page. Part of
// ItemDetailViewModel.

#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace tarvo {

class ItemDetailViewModel;

class ItemDetailSections {
public:
    static constexpr int kSimilarLimit = 20;
    static constexpr int kFilmographyLimit = 100;

    explicit ItemDetailSections(ItemDetailViewModel &page) : m_page(page) {}
    ItemDetailSections(const ItemDetailSections &) = delete;
    ItemDetailSections &operator=(const ItemDetailSections &) = delete;

    // Every section the page's item shows; ends when the last one did.
    QCoro::Task<void> loadSecondary(FlowTicket ticket);
    QCoro::Task<void> loadRatings(FlowTicket ticket);
    // The album's or playlist's tracks, or the artist's; a failure is a debug line.
    QCoro::Task<void> loadTracks(FlowTicket ticket, std::optional<QString> artistId);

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
                                  T ItemDetailViewModel::*section);
    QCoro::Task<void> loadAlbums(FlowTicket ticket);
    QCoro::Task<void> loadNextUp(FlowTicket ticket);
    QCoro::Task<void> loadFilmography(FlowTicket ticket);
    // The tracks of an album or playlist page, its content: a failed or
    // unreadable answer fails the page (its reason and Retry).
    QCoro::Task<void> loadPageTracks(FlowTicket ticket);
    QCoro::Task<void> fetchTracks(FlowTicket ticket, std::optional<QString> artistId);

    ItemDetailViewModel &m_page;
};

} // namespace tarvo
