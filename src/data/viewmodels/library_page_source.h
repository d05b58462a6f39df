#pragma once

// Where a library grid's pages come from: it asks the server for one page of
// the grid's query (the reduced query again after a server failure, the
// artists' own lists, the whole list at once in the order of the user's own
// ratings), turns the answer into records, drops what the parental filter
// blocks and, in a music browse, the playlists of other kinds than audio and
// audiobooks, and in a combined browse keeps one copy of a title, the local
// one. The grid's view model keeps the counters and the list.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/library_query.h"
#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class ParentalFilter;
class TarvoProgressResolver;

// One answered page.
struct LibraryPage {
    AggregatedItemList built;                   // the answer's entries with an id, as records
    AggregatedItemList kept;                    // those the grid shows
    int answered = 0;                           // the entries the server answered
    std::optional<qint64> total;                // the server's count of the whole list
    QHash<QString, QString> playlistCategories; // of each playlist asked about
};

class LibraryPageSource {
public:
    struct Collaborators {
        std::shared_ptr<MediaServerClient> client;
        std::function<std::shared_ptr<const ParentalFilter>()> parentalFilter; // none: nothing blocked
        // The user's own ratings (item id to rating); none when they can't be had.
        std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> myRatings;
        // Whether the ratings' source is there now; absent: whenever myRatings is given.
        std::function<bool()> myRatingsOffered;
    };

    explicit LibraryPageSource(Collaborators collaborators);
    ~LibraryPageSource();
    LibraryPageSource(const LibraryPageSource &) = delete;
    LibraryPageSource &operator=(const LibraryPageSource &) = delete;

    // The my-rating order can be offered.
    bool offersMyRatingOrder() const;
    // The page from `startIndex`; none once the ticket is stale. Failures reach the caller.
    QCoro::Task<std::optional<LibraryPage>> fetch(FlowTicket ticket, LibraryQueryInput input, int startIndex, int pageSize,
                                                  int loadedCount, bool playlists, bool music);
    // A combined browse's list with one copy of each title, the local one kept.
    QCoro::Task<AggregatedItemList> preferLocal(AggregatedItemList list);
    // The sources learned of the items are asked again.
    void forgetSources();

private:
    Collaborators m_c;
    std::shared_ptr<TarvoProgressResolver> m_sourceResolver;
};

} // namespace tarvo
