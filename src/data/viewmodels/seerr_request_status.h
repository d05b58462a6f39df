#pragma once

// What a title's request status means to the user: the label of a quality's
// status, whether it deserves a pill, which qualities are shown, which
// request action is offered, the cancel and requested-by texts, and the
// season numbers a series offers for a request.

#include "data/requests/seerr_quality_status.h"
#include "data/requests/seerr_title_records.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
struct SeerrMediaDetailState;

// The status's text: "Requested" or "Not Requested" for unknown (and any
// value the service does not define), else the status's own word.
QString seerrStatusLabel(const SeerrQualityStatus &quality, const AppLocalizations &l10n);
// HD: any state but available; 4K: any state at all.
bool seerrStatusIsNoteworthy(const SeerrQualityStatus &quality);
// The status a pill or dot takes its colour from: the status when above 1,
// else 3 (requested) with an active request, else 1.
qint64 seerrEffectiveStatus(const SeerrQualityStatus &quality);

struct SeerrStatusTrack {
    SeerrQualityStatus quality;
    QString label; // "HD" or the catalogue's 4K; empty when only HD is shown
};
// Both qualities labelled when 4K has any state, else HD alone unlabelled.
std::vector<SeerrStatusTrack> seerrStatusTracks(const SeerrMediaDetailState &state, const AppLocalizations &l10n);

// One pill of a title's status: "HD · Pending", or the bare status word when
// only HD is shown, coloured by `colorStatus` (seerrEffectiveStatus).
struct SeerrStatusPill {
    QString text;
    qint64 colorStatus = 1;
    bool operator==(const SeerrStatusPill &) const = default;
};
// The pills of the shown qualities that are noteworthy, HD first; none when
// neither is.
std::vector<SeerrStatusPill> seerrStatusPills(const SeerrMediaDetailState &state, const AppLocalizations &l10n);

enum class SeerrRequestActionKind { none, request, requested };
struct SeerrRequestAction {
    SeerrRequestActionKind kind = SeerrRequestActionKind::none;
    QString label; // empty for none
    bool operator==(const SeerrRequestAction &) const = default;
};
struct SeerrRequestActionInputs {
    bool canRequest = false;           // for this quality
    bool hasRequestableSeasons = false; // a season outside the unavailable or requested ones
    bool isContinuing = false;          // a series still running
    bool isSeries = false;
};
SeerrRequestAction seerrRequestActionFor(const SeerrQualityStatus &quality, const AppLocalizations &l10n,
                                         SeerrRequestActionInputs inputs);
// "Cancel Request" / "Cancel 4K Request" while an active request the user may
// cancel exists on a title not available; none otherwise.
std::optional<QString> seerrCancelLabelFor(const SeerrQualityStatus &quality, const AppLocalizations &l10n);
// The title's active requests still pending approval, both qualities, in order.
std::vector<SeerrRequest> seerrPendingRequests(const SeerrMediaDetailState &state);
// The listed seasons above 0 in order; without any, 1 to the season count.
std::vector<qint64> seerrSeasonNumbersOf(const std::vector<SeerrSeason> &seasons, qint64 numberOfSeasons);
// "Requested by <name>", " · 4K" after it for a 4K request.
QString seerrRequestedByLabel(const SeerrRequest &request, const AppLocalizations &l10n);
// A series status other than empty, "ended" and "canceled" (any case).
bool seerrSeriesIsContinuing(const std::optional<QString> &status);

// The request action a title's page offers for one quality, from its state.
SeerrRequestAction seerrRequestActionOf(const SeerrMediaDetailState &state, bool is4k, bool canRequest,
                                        const AppLocalizations &l10n);

// Season requests a submit uses: 0 for a movie; with all seasons the
// offered seasons not yet available or requested, at least 1 and at most
// the offered count (0 when none is offered); else the chosen count.
int seerrSeasonsNeeded(bool isTv, bool allSeasons, int offered, int taken, int chosen);
// A limited quota that is restricted, or whose remaining requests fall short
// of the seasons needed (a series) or of one (a movie).
bool seerrQuotaBlocked(const std::optional<SeerrQuotaDetail> &detail, bool isTv, int seasonsNeeded);

} // namespace tarvo
