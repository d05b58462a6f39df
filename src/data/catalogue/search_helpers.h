/*
 * Declares the title matching, duplicate merging and channel ranking applied to search results;
 * the two list functions return new lists and leave their input unchanged.
 */
#pragma once

#include "data/models/aggregated_item.h"

#include <QString>

namespace tarvo {


enum class SearchSource { all, local, vod, live };

bool isVodLibrary(const QString &libraryName);
QString searchIdentityTitle(const QString &title);
bool sameSearchTitle(const AggregatedItem &a, const AggregatedItem &b);
AggregatedItemList preferLocalSearchResults(const AggregatedItemList &items);
AggregatedItemList matchSearchChannels(const AggregatedItemList &channels, const QString &query);

} // namespace tarvo
