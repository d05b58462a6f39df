#pragma once

// Browsing a view that spans several libraries: copies of one edition of a
// title (film, series or music video) that an ordinary library and a
// video-on-demand library both hold are collapsed to the ordinary copies, at
// the place of the title's first copy. Everything else keeps its place.

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Clock;

// The kind of library an item lives in: "local", "vod" or "unknown".
using BrowseSourceOf = std::function<QCoro::Task<QString>(const AggregatedItem &)>;

inline constexpr std::chrono::milliseconds kBrowseSourceBound{2000};

// Never fails: a source that fails or answers later than `bound` on the clock
// counts as "unknown".
QCoro::Task<AggregatedItemList> preferLocalBrowseItems(AggregatedItemList items, BrowseSourceOf sourceOf,
                                                       std::shared_ptr<Clock> clock,
                                                       std::chrono::milliseconds bound = kBrowseSourceBound);
// The same on the system's clock.
QCoro::Task<AggregatedItemList> preferLocalBrowseItems(AggregatedItemList items, BrowseSourceOf sourceOf,
                                                       std::chrono::milliseconds bound = kBrowseSourceBound);

} // namespace tarvo
