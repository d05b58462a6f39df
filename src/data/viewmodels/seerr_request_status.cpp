/*
 * Turns the numeric status of a title's HD and 4K quality into the texts, pills and actions shown
 * to the user. The functions keep no state: each works from the records it is given and takes
 * translated words from the catalogue. The pills are built on the tracks, the noteworthy test, the
 * label and the colour status, while the request action gathers series facts from the title's
 * state before a second function decides on them. Because several functions test the same status
 * numbers, a change to what one number means has to be carried through all of them.
 */
#include "data/viewmodels/seerr_request_status.h"

#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <set>

namespace tarvo {

QString seerrStatusLabel(const SeerrQualityStatus &quality, const AppLocalizations &l10n)
{
    // Status 1 and unlisted values share the default branch, where an existing request decides the
    // word. A quality at 1 with a request therefore reads as requested, just as status 3 does.
    switch (quality.status) {
    case 2: return l10n.pendingStatus();
    case 3: return l10n.seerrRequestedStatus();
    case 4: return l10n.partiallyAvailable();
    case 5: return l10n.seerrAvailableStatus();
    case 6: return l10n.blocklistedStatus();
    case 7: return l10n.deletedStatus();
    default: return quality.hasExistingRequest() ? l10n.seerrRequestedStatus() : l10n.notRequestedStatus();
    }
}

bool seerrStatusIsNoteworthy(const SeerrQualityStatus &quality)
{
    // An available 4K version gets a pill, while an available HD version does not.
    if (quality.is4k)
        return quality.hasAnyState();
    return quality.status != 5 && quality.hasAnyState();
}

qint64 seerrEffectiveStatus(const SeerrQualityStatus &quality)
{
    if (quality.status > 1)
        return quality.status;
    // Matches the default branch of seerrStatusLabel, so word and colour agree: status 1 with a
    // request gives 3, without one 1.
    return quality.hasExistingRequest() ? 3 : 1;
}

std::vector<SeerrStatusTrack> seerrStatusTracks(const SeerrMediaDetailState &state, const AppLocalizations &l10n)
{
    const SeerrQualityStatus hd = state.hd();
    const SeerrQualityStatus uhd = state.uhd();
    if (!uhd.hasAnyState())
        return {{hd, QString()}};
    return {{hd, QStringLiteral("HD")}, {uhd, l10n.uhd4k()}};
}

std::vector<SeerrStatusPill> seerrStatusPills(const SeerrMediaDetailState &state, const AppLocalizations &l10n)
{
    std::vector<SeerrStatusPill> pills;
    for (const SeerrStatusTrack &track : seerrStatusTracks(state, l10n)) {
        // Labels are settled before this filter, so a 4K pill keeps its label even when the HD
        // track is dropped here.
        if (!seerrStatusIsNoteworthy(track.quality))
            continue;
        const QString status = seerrStatusLabel(track.quality, l10n);
        pills.push_back({track.label.isEmpty() ? status : track.label + QStringLiteral(" \u00B7 ") + status,
                         seerrEffectiveStatus(track.quality)});
    }
    return pills;
}

SeerrRequestAction seerrRequestActionFor(const SeerrQualityStatus &quality, const AppLocalizations &l10n,
                                         SeerrRequestActionInputs inputs)
{
    const bool is4k = quality.is4k;
    const bool active = quality.hasExistingRequest();
    // A running series can gain seasons, so status 5 does not close it to new requests as it does
    // a movie or a finished series.
    const bool continuingAvailable = inputs.isSeries && inputs.isContinuing && quality.status == 5;
    bool offerRequest = false;
    // The order of the tests matters. Missing permission wins over everything, then availability
    // closes the title, then a title without a request, a partly available one or a running series
    // is open. What remains has an active request and is open only to a series with seasons left.
    // For example, a movie at 3 with a request gets no offer, while a series at 3 with a free
    // season does.
    if (!inputs.canRequest)
        offerRequest = false;
    else if (quality.status == 5 && !continuingAvailable)
        offerRequest = false;
    else if (!active || quality.status == 4 || continuingAvailable)
        offerRequest = true;
    else
        offerRequest = inputs.isSeries && inputs.hasRequestableSeasons;
    if (offerRequest) {
        // The "more" wording is for titles that already have something available or requested; a
        // first request gets the plain one.
        const bool more = quality.status == 4 || continuingAvailable || active;
        if (more)
            return {SeerrRequestActionKind::request, is4k ? l10n.requestMore4k() : l10n.requestMore()};
        return {SeerrRequestActionKind::request, is4k ? l10n.request4k() : l10n.request()};
    }
    // Reached when nothing can be requested, including for users without permission, so they still
    // see that a request exists.
    if (active && (quality.status != 5 || continuingAvailable))
        return {SeerrRequestActionKind::requested, is4k ? l10n.requested4k() : l10n.seerrRequestedStatus()};
    return {};
}

std::optional<QString> seerrCancelLabelFor(const SeerrQualityStatus &quality, const AppLocalizations &l10n)
{
    if (quality.activeRequests.empty() || quality.status == 5 || quality.cancelableRequests().empty())
        return std::nullopt;
    return quality.is4k ? l10n.cancelRequest4k() : l10n.cancelRequest();
}

std::vector<SeerrRequest> seerrPendingRequests(const SeerrMediaDetailState &state)
{
    std::vector<SeerrRequest> pending;
    for (const SeerrRequest &request : state.allActiveRequests())
        if (request.status == 1)
            pending.push_back(request);
    return pending;
}

std::vector<qint64> seerrSeasonNumbersOf(const std::vector<SeerrSeason> &seasons, qint64 numberOfSeasons)
{
    std::vector<qint64> numbers;
    for (const SeerrSeason &season : seasons)
        if (season.seasonNumber > 0)
            numbers.push_back(season.seasonNumber);
    if (!numbers.empty())
        return numbers;
    for (qint64 n = 1; n <= numberOfSeasons; ++n)
        numbers.push_back(n);
    return numbers;
}

QString seerrRequestedByLabel(const SeerrRequest &request, const AppLocalizations &l10n)
{
    QString name;
    if (!request.requestedBy) {
        name = l10n.unknown();
    } else {
        const SeerrUser &user = *request.requestedBy;
        // The first name present wins, in the order display name, username, email. An empty string
        // counts as present and is used as it is.
        name = user.displayName.value_or(user.username.value_or(user.email.value_or(QStringLiteral("Unknown"))));
    }
    QString text = l10n.requestedByName(name);
    if (request.is4k)
        text += QStringLiteral(" · ") + l10n.uhd4k();
    return text;
}

bool seerrSeriesIsContinuing(const std::optional<QString> &status)
{
    const QString lower = status.value_or(QString()).toLower();
    return !lower.isEmpty() && lower != QLatin1String("ended") && lower != QLatin1String("canceled");
}

SeerrRequestAction seerrRequestActionOf(const SeerrMediaDetailState &state, bool is4k, bool canRequest,
                                        const AppLocalizations &l10n)
{
    const SeerrQualityStatus quality = state.quality(is4k);
    SeerrRequestActionInputs inputs;
    inputs.canRequest = canRequest;
    // A state holding both records is treated as a movie, which also leaves the season inputs at
    // false.
    inputs.isSeries = state.tv.has_value() && !state.movie.has_value();
    if (inputs.isSeries) {
        inputs.isContinuing = seerrSeriesIsContinuing(state.tv->status);
        // The taken seasons belong to the chosen quality, so a season requested in HD can still be
        // free in 4K.
        const std::set<qint64> taken = quality.unavailableOrRequestedSeasons();
        for (const qint64 season : seerrSeasonNumbersOf(state.tv->seasons, state.tv->numberOfSeasons.value_or(0)))
            if (!taken.contains(season))
                inputs.hasRequestableSeasons = true;
    }
    return seerrRequestActionFor(quality, l10n, inputs);
}

int seerrSeasonsNeeded(bool isTv, bool allSeasons, int offered, int taken, int chosen)
{
    if (!isTv)
        return 0;
    if (!allSeasons)
        return chosen;
    // Without a season offered there is nothing to clamp into: none needed.
    if (offered <= 0)
        return 0;
    // With 5 offered and 2 taken the result is 3; with all 5 taken it is 1, not 0. The check above
    // keeps the upper bound at 1 or more, which std::clamp needs because its lower bound must not
    // exceed its upper one.
    return std::clamp(offered - taken, 1, offered);
}

bool seerrQuotaBlocked(const std::optional<SeerrQuotaDetail> &detail, bool isTv, int seasonsNeeded)
{
    // A missing or zero limit means unlimited, and this is tested first, so the restricted flag
    // has no effect without a limit.
    if (!detail || !detail->limit || *detail->limit == 0)
        return false;
    if (detail->restricted)
        return true;
    if (!detail->remaining)
        return false;
    // With 2 remaining, a series needing 3 seasons is blocked and one needing 2 is not; a movie is
    // blocked only below 1.
    return *detail->remaining < (isTv ? seasonsNeeded : 1);
}

} // namespace tarvo
