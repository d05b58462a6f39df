#pragma once

// What a library item's detail layouts read of the request service's state
// of their title: the state when it has a status worth showing, content for
// a request-service section, a season's status, or a running download.

#include <map>

#include <QtGlobal>

namespace tarvo {

class ItemDetailViewModel;
struct SeerrMediaDetailState;

// The state while the request status is shown (the user's switch) and it
// names a title; then only when its HD or 4K status is noteworthy.
const SeerrMediaDetailState *seerrItemStatus(const ItemDetailViewModel &viewModel);
// The state when it names a title and has genres, keywords, networks,
// similar titles or recommendations; the switch is not asked.
const SeerrMediaDetailState *seerrItemTabState(const ItemDetailViewModel &viewModel);
// The HD status of each season, under the same switch and while the season
// availability badges are wanted (the user's setting); empty otherwise.
std::map<qint64, qint64> seerrItemSeasonStatus(const ItemDetailViewModel &viewModel);
// The state, under the same switch, while an HD or 4K download runs.
const SeerrMediaDetailState *seerrItemDownloads(const ItemDetailViewModel &viewModel);

} // namespace tarvo
