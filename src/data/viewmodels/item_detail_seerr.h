#pragma once

// What the request service knows of the detail page's title: its model of the
// title (made once the page asks, shared by the page's layouts and dialogs),
// what the layouts read of its state, and a person's credits. Part of
// ItemDetailViewModel, whose item and load it follows.

#include "data/models/shared_models.h"
#include "async_support/flow_guard.h"
#include "data/viewmodels/item_detail_page_links.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class ItemDetailViewModel;
class SeerrMediaDetailViewModel;

// The request service's facts of one title, read from its details: what the
// pages show in the genres-and-tags chip, the facts card and the collection
// banner. Names are trimmed, empty ones and repeats left out.
struct SeerrTitleFacts {
    bool movie = false;
    QStringList genres;
    QStringList keywords;
    QStringList networks;
    std::optional<qint64> status; // "mediaInfo"."status"
    QString date;                 // "releaseDate" of a movie, "firstAirDate" of a series
    std::optional<qint64> runtimeMinutes;
    std::optional<qint64> budget;
    std::optional<qint64> revenue;
    std::optional<qint64> seasons;
    std::optional<qint64> episodes;
    qint64 collectionId = 0; // a movie's collection; 0 for none
    QString collectionName;
    QString collectionBackdropPath;
};

// What the request service knows of one title: its details (movie or series,
// as the service sent them), similar titles and recommendations, or why
// nothing could be found.
struct SeerrTitleState {
    std::optional<QString> error;
    std::optional<SeerrMovieDetails> movie;
    std::optional<SeerrTvDetails> tv;
    bool onWatchlist = false;
    SeerrTitleEntryList similar;
    SeerrTitleEntryList recommendations;

    bool hasDetails() const { return movie || tv; }
    // The details are a movie's.
    bool isMovie() const { return movie.has_value(); }
    // The request service's entry of the movie, else of the series.
    const std::optional<SeerrMediaInfo> &mediaInfo() const;
    // The movie's id, else the series' id; 0 when neither.
    qint64 titleId() const;
    QString displayTitle() const;
    // Empty without details.
    SeerrTitleFacts facts() const;
};

class ItemDetailSeerr {
public:
    ItemDetailSeerr(ItemDetailViewModel &page, ItemDetailPageLinks links);
    ~ItemDetailSeerr();
    ItemDetailSeerr(const ItemDetailSeerr &) = delete;
    ItemDetailSeerr &operator=(const ItemDetailSeerr &) = delete;

    // The companion plugin reports the request service available.
    bool available() const;
    // What the layouts read of the title model's state; none while it loads.
    const std::optional<SeerrTitleState> &state() const { return m_state; }
    // The request service's model of the title: made once the page asks the
    // service about it, and shared by the page's layouts and dialogs.
    SeerrMediaDetailViewModel *titleModel() const { return m_model.get(); }
    // The request service was asked about the page's title and has answered
    // (or could not be reached); false until then.
    bool overlaySettled() const { return m_overlaySettled; }
    // The user's switch for the request status on library pages (on without preferences).
    bool showsRequestStatus() const;
    // A person's credits the request service knows (cast and crew, each
    // without posterless and thank-you credits, by title); none until they
    // loaded, and for a page that is not a person's.
    const std::optional<std::vector<SeerrDiscoverItem>> &cast() const { return m_cast; }
    const std::optional<std::vector<SeerrDiscoverItem>> &crew() const { return m_crew; }

    // The loads the page's sections start with the page's load ticket: the
    // service asked about a library title (then the overlay is settled), and
    // a person's credits.
    QCoro::Task<void> loadOverlay(FlowTicket ticket);
    QCoro::Task<void> loadAppearances(FlowTicket ticket);

    // The page's calls: what a former load found is forgotten; the title
    // model's polling stops; the title model over the session's repository
    // (none without the service); the model's state taken as the layouts
    // read it (a request-only title's).
    void reset();
    void dispose();
    QCoro::Task<SeerrMediaDetailViewModel *> titleModelFor(FlowTicket ticket);
    void takeModelState();

private:
    QCoro::Task<void> loadOverlayTitle(FlowTicket ticket);
    void onTitleChanged();

    ItemDetailViewModel &m_page;
    ItemDetailPageLinks m_links;
    std::unique_ptr<SeerrMediaDetailViewModel> m_model;
    std::optional<SeerrTitleState> m_state;
    bool m_overlaySettled = false;
    std::optional<std::vector<SeerrDiscoverItem>> m_cast;
    std::optional<std::vector<SeerrDiscoverItem>> m_crew;
};

} // namespace tarvo
