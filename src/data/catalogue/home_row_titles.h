/*
 * Declares the lookups that give home rows, Seerr rows, holidays, library kinds and search groups
 * their localized titles.
 */
#pragma once

#include "preference/preference_enum_types.h"
#include "data/models/shared_models.h"

#include <QString>

namespace tarvo {

class AppLocalizations;

using SeerrRowType = pref::SeerrRowType;

// The merge flag changes the title of the "resume" row only.
QString localizeHomeRowTitle(const AppLocalizations &l10n, const HomeRow &row, bool mergeContinueWatchingAndNextUp = false);
QString localizeSeerrRowTitle(SeerrRowType type, const AppLocalizations &l10n);
QString seasonalHolidayTitle(const QString &holidayId, const AppLocalizations &l10n);
// The generic name of a library kind ("movies" -> Movies, "tvshows" -> TV Shows, ...).
QString genericDescriptorForCollectionType(const AppLocalizations &l10n, const std::optional<QString> &collectionType);
// An unknown group name comes back unchanged.
QString localizeSearchGroupTitle(const QString &groupName, const AppLocalizations &l10n);

} // namespace tarvo
