#pragma once

// The request service's facts of a title as its detail pages list them: the
// movie database's score, the service's status text, the release or first
// air date, budget, revenue and runtime of a film, seasons and episodes of a
// series, each written in its fixed English form.

#include "data/requests/seerr_title_records.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;

struct SeerrStatFact {
    QString label;
    QString value;
    bool operator==(const SeerrStatFact &) const = default;
};

// 45 -> "45m", 120 -> "2h", 135 -> "2h 15m".
QString seerrFormatRuntime(qint64 minutes);
// 1500000 -> "$1,500,000.00"; taken as dollars whatever the currency.
QString seerrFormatMoneyFull(qint64 amount);
// "2010-07-16" -> "July 16, 2010"; none for a text shorter than 10; a text
// that is no date stays as it is.
std::optional<QString> seerrFormatDate(const std::optional<QString> &text);
// The facts in order, each only when it applies; the film's when there is one.
std::vector<SeerrStatFact> seerrStatsFacts(const std::optional<SeerrMovieDetails> &movie,
                                           const std::optional<SeerrTvDetails> &tv, const AppLocalizations &l10n);

} // namespace tarvo
