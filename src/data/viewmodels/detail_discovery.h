#pragma once

// What a film's or series' page offers of other titles: the server's similar
// titles, and the request service's similar titles and recommendations as
// items of the server "seerr", with whether each is still on its way.

#include "data/models/aggregated_item.h"

#include <QList>

namespace tarvo {

class ItemDetailViewModel;
struct SeerrDiscoverItem;

struct DetailDiscoverySources {
    QList<AggregatedItem> similar; // the server's, as the page loaded them
    bool similarLoaded = false;
    // The request service is there and the item has a movie-database or
    // IMDb id: its titles are to be waited for.
    bool seerrExpected = false;
    // Its titles came, failed, or will not come (no title was found).
    bool seerrResolved = true;
    // The service named the title and holds content for it.
    bool hasSeerrState = false;
    QList<AggregatedItem> seerrSimilar;
    QList<AggregatedItem> seerrRecommendations;
};

// Only for a film or a series; for anything else nothing is expected.
DetailDiscoverySources detailDiscoverySources(const ItemDetailViewModel &viewModel);

// A title of the request service as an item of the server "seerr": its
// movie-database id as id and as provider id "Tmdb", "Series" for "tv" else
// "Movie", the year of its release or first air date, its poster and
// backdrop paths, "SeerrMediaType" ("movie" when unsaid) and "SeerrStatus".
AggregatedItem seerrDiscoveryItem(const SeerrDiscoverItem &title);

} // namespace tarvo
