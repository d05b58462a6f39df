/*
 * Sorts a query into loading, failed or neither: a null query is neither, and so is one that has a
 * value, even if its status is error.
 */
#include "ui/screens/admin/users/admin_page_state.h"

#include "data/admin/admin_data_hub.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

namespace tarvo {

bool adminListLoading(const CachedQueryBase *query, bool hasValue)
{
    return query && !hasValue && query->status() != CachedQueryBase::Status::error;
}

bool adminListFailed(const CachedQueryBase *query, bool hasValue)
{
    return query && !hasValue && query->status() == CachedQueryBase::Status::error;
}

QString adminListError(const CachedQueryBase *query, bool hasValue)
{
    // The error is read only in the failed state; otherwise the text is empty.
    return adminListFailed(query, hasValue) ? describeError(query->error(), currentAppLocalizations()) : QString();
}

} // namespace tarvo
