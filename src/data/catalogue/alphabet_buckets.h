/*
 * Declares free functions that give an item a text sort key, match it against a letter, classify a
 * library, and derive a library list from two flags.
 */
#pragma once

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"

#include <QString>

#include <vector>

namespace tarvo {

QString alphabetSortKey(const AggregatedItem &item);
bool matchesAlphabetBucket(const AggregatedItem &item, const QString &letter);
bool isLiveTvLibrary(const AggregatedLibrary &library);
std::vector<AggregatedLibrary> librariesForNav(const std::vector<AggregatedLibrary> &libraries, bool liveTvButtonShown,
                                               bool kidsMode);

} // namespace tarvo
