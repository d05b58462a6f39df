#pragma once

// The official ratings the active server's items carry, for the parental
// settings: read page by page from the items query, trimmed and upper-cased.

#include <QCoroTask>
#include <QStringList>

namespace tarvo {

class ItemsApi;

inline constexpr int kServerRatingsPageSize = 200;
inline constexpr int kServerRatingsMaxPages = 15;

// The distinct ratings in plain text order; at most 15 pages of 200 items are
// read. A failed request ends the task with its error.
QCoro::Task<QStringList> collectServerRatings(ItemsApi &items);

} // namespace tarvo
