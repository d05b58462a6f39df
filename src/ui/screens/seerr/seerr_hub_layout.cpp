/*
 * Turns numbers and records into the hub's geometry and card texts, using free functions that keep
 * no state. Scrolling depends on tileGrid, since snapOffset needs its column count and row height,
 * and tabsLeft builds on leftInset. For the cards, numeric status and type codes become labels and
 * tones, with fallbacks for absent media, summaries, users and dates. issueKindLine joins what
 * issueTypeLabel and issueScopeLabel return.
 */
#include "ui/screens/seerr/seerr_hub_layout.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tarvo::seerr_hub {

using pref::NavbarPosition;

TileGrid tileGrid(double scale, double width, bool tv)
{
    TileGrid g;
    g.columnSpacing = 16 * scale;
    g.rowSpacing = 24 * scale;
    const double most = (tv ? 150 : 220) * scale;
    // Rounding up keeps a tile at or below the maximum width. At scale 1 and width 1000 off the
    // TV, 1016 / 236 = 4.3 gives 5 columns, and 1000 less 4 gaps of 16 leaves 187.2 for a tile.
    // The lower bound of 1 keeps the division below from having a zero divisor.
    g.columns = std::max(1, int(std::ceil((width + g.columnSpacing) / (most + g.columnSpacing))));
    g.tileWidth = (width - (g.columns - 1) * g.columnSpacing) / g.columns;
    g.tileHeight = 1.5 * g.tileWidth + 165 * scale + 24;
    return g;
}

double snapOffset(const TileGrid &grid, int index, double maxExtent)
{
    const int row = std::max(0, index) / std::max(1, grid.columns);
    // With 5 columns and tiles 469.8 high at scale 1, index 7 is in row 1 and gives 12 + 493.8 =
    // 505.8. The upper bound is held at 0 or more because std::clamp is undefined when its bounds
    // cross.
    return std::clamp(TileGrid::topPadding + row * (grid.tileHeight + grid.rowSpacing), 0.0, std::max(0.0, maxExtent));
}

// An extent of 0 counts as near the end at once, and so does an offset past the end.
bool nearEnd(double offset, double maxExtent) { return std::max(0.0, maxExtent - offset) < 400; }

double leftInset(NavbarPosition navbar, bool phone)
{
    return navbar == NavbarPosition::left && !phone ? 72 : 16;
}

double tabsLeft(NavbarPosition navbar, bool phone)
{
    // A left bar gives 72 + 56 = 128, or 16 + 56 = 72 on a phone; a top bar gives 16.
    return leftInset(navbar, phone) + (navbar == NavbarPosition::top ? 0 : 56);
}

double tabsTop(NavbarPosition navbar, bool tv, bool phone, double safeTop)
{
    // The TV test comes before the phone test. Under a top bar the result is safeTop plus 99 on a
    // TV, 76 on a phone and 96 otherwise.
    const double bar = navbar == NavbarPosition::top ? (tv ? 95 : phone ? 60 : 80) : 0;
    return safeTop + bar + (tv ? 4 : 16);
}

StatusInfo requestStatus(const SeerrRequest &request, const AppLocalizations &l10n)
{
    using T = SeerrStatusTone;
    // Declined and failed are settled before the media is looked at, so the media's state cannot
    // hide them.
    if (request.status == 3)
        return {l10n.declinedStatus(), T::Error};
    if (request.status == 4)
        return {l10n.failedStatus(), T::Error};
    std::optional<qint64> status;
    bool downloading = false;
    if (request.media) {
        // The status and the download list must come from the same side, 4K or standard, or a card
        // would mix two states.
        status = request.is4k ? request.media->status4k : request.media->status;
        const auto &list = request.is4k ? request.media->downloadStatus4k : request.media->downloadStatus;
        downloading = list && !list->empty();
    }
    // The media's status outranks the remaining request states. Request status 2 with media status
    // 3 and a non-empty download list reads as processing; without media it takes the default
    // branch and ends as approved.
    switch (status.value_or(0)) {
    case 2: return {l10n.pendingStatus(), T::Pending};
    case 3: return {downloading ? l10n.processingStatus() : l10n.seerrRequestedStatus(), T::Requested};
    case 4:
        return downloading ? StatusInfo{l10n.processingStatus(), T::Requested}
                           : StatusInfo{l10n.partiallyAvailable(), T::Available};
    case 5: return {l10n.seerrAvailableStatus(), T::Available};
    case 6: return {l10n.blocklistedStatus(), T::Error};
    case 7: return {l10n.deletedStatus(), T::Error};
    default: break;
    }
    if (request.status == 1)
        return {l10n.pendingStatus(), T::Pending};
    if (request.status == 5)
        return {l10n.seerrAvailableStatus(), T::Available};
    return {l10n.approvedStatus(), T::Accent};
}

SeerrCardActions requestActions(const SeerrRequest &request, bool canManage, bool actioning)
{
    // Tested first, so a running action hides the buttons whatever the request's status.
    if (actioning)
        return SeerrCardActions::Busy;
    if (canManage && request.status == 1)
        return SeerrCardActions::ApproveDecline;
    if (canManage && request.status == 4)
        return SeerrCardActions::Retry;
    return SeerrCardActions::None;
}

QString requestTitle(const std::optional<SeerrMedia> &media, const std::optional<SeerrMediaSummary> &summary,
                     const AppLocalizations &l10n)
{
    if (media && media->title)
        return *media->title;
    if (media && media->name)
        return *media->name;
    if (summary && !summary->title.isEmpty())
        return summary->title;
    return l10n.unknown();
}

std::optional<QString> posterPath(const std::optional<SeerrMedia> &media, const std::optional<SeerrMediaSummary> &summary)
{
    if (media && media->posterPath)
        return media->posterPath;
    if (summary && summary->posterPath)
        return summary->posterPath;
    return std::nullopt;
}

QString userName(const std::optional<SeerrUser> &user, const AppLocalizations &l10n)
{
    if (!user)
        return l10n.unknown();
    // Goes over pointers so that the optionals are not copied; an empty string is passed over like
    // a missing one.
    for (const std::optional<QString> *name : {&user->displayName, &user->username, &user->email})
        if (*name && !(*name)->isEmpty())
            return **name;
    return QStringLiteral("Unknown");
}

QString shortDate(const std::optional<QString> &iso, const QLocale &locale)
{
    if (!iso || iso->isEmpty())
        return {};
    const QDateTime at = QDateTime::fromString(*iso, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    // Converted to local time before the date is taken, since the day can differ: 23:30 UTC is
    // already the next day at UTC+2.
    return mediumDateLabel(at.toLocalTime().date(), locale);
}

QString issueTypeLabel(qint64 issueType, const AppLocalizations &l10n)
{
    switch (issueType) {
    case 1: return l10n.issueTypeVideo();
    case 2: return l10n.issueTypeAudio();
    case 3: return l10n.subtitlesLabel();
    default: return l10n.other();
    }
}

QString issueScopeLabel(const SeerrIssue &issue, const AppLocalizations &l10n)
{
    // An episode without a season of 1 or more is ignored.
    if (issue.problemSeason < 1)
        return {};
    if (issue.problemEpisode > 0)
        return l10n.seasonEpisodeLabel(int(issue.problemSeason), int(issue.problemEpisode));
    return l10n.seasonNumber(int(issue.problemSeason));
}

QString issueKindLine(const SeerrIssue &issue, const AppLocalizations &l10n, bool upperCase)
{
    QString line = issueTypeLabel(issue.issueType, l10n);
    // Upper-cased before the scope is joined on, so the scope keeps its own case.
    if (upperCase)
        line = line.toUpper();
    const QString scope = issueScopeLabel(issue, l10n);
    return scope.isEmpty() ? line : line + QStringLiteral(" · ") + scope;
}

StatusInfo issueStatus(const SeerrIssue &issue, const AppLocalizations &l10n)
{
    // Any status other than 1 counts as resolved; SeerrIssueThreadModel::open tests for the same
    // value.
    return issue.status == 1 ? StatusInfo{l10n.openStatus(), SeerrStatusTone::Pending}
                             : StatusInfo{l10n.resolvedStatus(), SeerrStatusTone::Available};
}

} // namespace tarvo::seerr_hub
