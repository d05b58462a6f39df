#pragma once

#include "preference/preference_enum_types.h"
#include <QString>

#include <optional>

namespace tarvo {

class AggregatedItem;

// The values of the preference "pref_watched_indicator_behavior".
using WatchedIndicatorBehavior = pref::WatchedIndicatorBehavior;

struct WatchState {
    bool canResume = false;
    bool isUnwatched = false;
    bool isWatched = false;
    bool isPartiallyWatched = false;
};

// Plain text of an overview that may carry markup and character references.
QString cleanOverview(const std::optional<QString> &overview);
bool hidesMediaDescription(bool hideDetailsMediaDescription, const std::optional<QString> &type);
WatchState watchStateOf(const AggregatedItem &item);
bool showsWatchedIndicator(WatchedIndicatorBehavior behavior, bool isPlayed, const std::optional<QString> &type,
                           std::optional<std::int64_t> unplayedCount);

} // namespace tarvo
