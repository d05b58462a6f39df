#pragma once

// What the users and devices pages share: how a watched list reads (a
// spinner until its first value, the failure's text when it has none).

#include <QString>

namespace tarvo {

class CachedQueryBase;

bool adminListLoading(const CachedQueryBase *query, bool hasValue);
bool adminListFailed(const CachedQueryBase *query, bool hasValue);
QString adminListError(const CachedQueryBase *query, bool hasValue);

} // namespace tarvo
