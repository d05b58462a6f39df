/*
 * Keeps the choices of the request dialog (quality, seasons, advanced server options) and turns
 * them into one request on the title's view model. setUpFor resets everything, creates the
 * advanced controller for the quality and starts loading the quota. Later view model changes and
 * the quality and season choices go through refresh(), which rebuilds the season chips and
 * announces the change, while the controller's changes are passed on directly. Quota, visibility
 * and texts are mostly derived on demand from the view model's state, so submit() judges the same
 * state as the dialog shows.
 */
#include "ui/components/seerr/seerr_request_dialog.h"

#include "data/viewmodels/seerr_advanced_request_controller.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/viewmodels/seerr_request_status.h"
#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSeerrRequestDialog, "tarvotv.seerr.dialog")

namespace tarvo {

namespace {

std::unique_ptr<RecordListModel<SeerrSeasonChip>> makeSeasonChips()
{
    using M = RecordListModel<SeerrSeasonChip>;
    return std::make_unique<M>(QList<M::Role>{M::field("number", &SeerrSeasonChip::number),
                                        M::field("label", &SeerrSeasonChip::label),
                                        M::field("selected", &SeerrSeasonChip::selected),
                                        M::field("available", &SeerrSeasonChip::available),
                                        M::field("choosable", &SeerrSeasonChip::choosable)});
}

// Series and films have separate quotas. The result is empty until the state holds a quota.
std::optional<SeerrQuotaDetail> seerrQuotaDetailOf(const SeerrMediaDetailState &state)
{
    if (!state.quota)
        return std::nullopt;
    return state.tv ? state.quota->tv : state.quota->movie;
}

} // namespace

SeerrRequestDialogModel::SeerrRequestDialogModel(QObject *parent)
    : QObject(parent), m_chips(makeSeasonChips())
{
}

SeerrRequestDialogModel::~SeerrRequestDialogModel() = default;

void SeerrRequestDialogModel::setUp(QObject *viewModel, bool is4k, bool qualityToggle, bool isContinuing, int season)
{
    setUpFor(qobject_cast<SeerrMediaDetailViewModel *>(viewModel), is4k, qualityToggle, isContinuing,
             season >= 0 ? std::optional<int>(season) : std::nullopt);
}

void SeerrRequestDialogModel::setUpFor(SeerrMediaDetailViewModel *viewModel, bool is4k, bool qualityToggle,
                                       bool isContinuing, std::optional<int> season)
{
    // The old connection goes before the members are reset, so a former title can no longer
    // trigger refresh() on this dialog.
    disconnect(m_viewModelChanged);
    m_viewModel = viewModel;
    m_qualityToggle = qualityToggle;
    m_isContinuing = isContinuing;
    m_is4k = is4k;
    // No preselected season means the whole series; a given one opens the dialog in single-season
    // mode with that season selected.
    m_allSeasons = !season.has_value();
    m_selected.clear();
    if (season)
        m_selected.insert(*season);
    m_submitting = false;
    m_advanced.reset();
    m_seasonNumbers.clear();
    // Without a view model the dialog is left empty: no controller, no chips, and submit() returns
    // false.
    if (!m_viewModel) {
        refresh();
        return;
    }
    const SeerrMediaDetailState &state = m_viewModel->state();
    if (state.tv)
        for (const qint64 number : seerrSeasonNumbersOf(state.tv->seasons, state.tv->numberOfSeasons.value_or(0)))
            m_seasonNumbers.append(int(number));
    const AppLocalizations &l10n = currentAppLocalizations();
    const QString kind = state.tv ? l10n.series() : l10n.movie();
    // hasQualityToggle() reads m_viewModel and m_qualityToggle, so both must be set by now. With a
    // toggle the title stays neutral, since the user can still switch quality and setIs4k() does
    // not rebuild it.
    m_title = is4k && !hasQualityToggle() ? l10n.requestSeriesOrMovie4k(kind) : l10n.requestSeriesOrMovie(kind);
    m_advanced = std::make_unique<SeerrAdvancedRequestController>(m_viewModel->repository(), m_is4k,
                                                                  state.tv.has_value(), state.isAnime());
    connect(m_advanced.get(), &SeerrAdvancedRequestController::changed, this, &SeerrRequestDialogModel::changed);
    // The saved choices are handed over before the server list is asked for, and without resetting
    // a selection, as this is the opening state.
    applySavedPreferences(false);
    // The server list is requested only for users whose permissions cover advanced options; for
    // others the controller still exists, but nothing is loaded into it.
    if (state.currentUser && state.currentUser->hasAdvancedRequestPermission())
        runDetached(m_advanced->load(), lcSeerrRequestDialog, "loading the service servers");
    runDetached(m_viewModel->loadQuota(), lcSeerrRequestDialog, "loading the request quota");
    m_viewModelChanged = connect(m_viewModel, &SeerrMediaDetailViewModel::changed, this, &SeerrRequestDialogModel::refresh);
    // Also covers whatever changed in the view model before the connection above was made.
    refresh();
}

void SeerrRequestDialogModel::applySavedPreferences(bool resetSelection)
{
    if (!m_viewModel || !m_advanced)
        return;
    // Choices are saved per quality, so m_is4k must already hold the new value when this runs
    // after a switch.
    const SeerrMediaDetailViewModel::SavedChoices saved = m_viewModel->savedChoices(m_is4k);
    m_advanced->applySavedPreferences(m_is4k, saved.profileId, resetSelection, saved.rootFolderId, saved.serverId);
}

bool SeerrRequestDialogModel::isTv() const { return m_viewModel && m_viewModel->state().tv.has_value(); }

bool SeerrRequestDialogModel::hasQualityToggle() const
{
    return m_qualityToggle && m_viewModel && m_viewModel->canRequest() && m_viewModel->canRequest4k();
}

bool SeerrRequestDialogModel::showsContinuingNote() const
{
    // isTv() comes first because it also proves that m_viewModel is not null, which the last test
    // relies on.
    return isTv() && m_isContinuing && m_viewModel->state().quality(m_is4k).status == 5;
}

bool SeerrRequestDialogModel::showsSeasonChips() const { return isTv() && !m_allSeasons && !m_seasonNumbers.isEmpty(); }

bool SeerrRequestDialogModel::showsAdvanced() const { return m_viewModel && m_viewModel->canRequestAdvanced(); }

bool SeerrRequestDialogModel::advancedLoading() const { return m_advanced && m_advanced->isLoading(); }

bool SeerrRequestDialogModel::advancedHasServers() const
{
    return m_advanced && m_advanced->servers() && !m_advanced->servers()->empty();
}

QString SeerrRequestDialogModel::serverText() const { return (m_advanced ? m_advanced->row(u"server").value : QString()); }
QString SeerrRequestDialogModel::profileText() const { return (m_advanced ? m_advanced->row(u"profile").value : QString()); }
QString SeerrRequestDialogModel::rootFolderText() const
{
    return (m_advanced ? m_advanced->row(u"rootFolder").value : QString());
}

QStringList SeerrRequestDialogModel::advancedOptions(const QString &row) const
{
    QStringList labels;
    if (m_advanced)
        for (const SeerrPickerChoice &choice : m_advanced->row(row).choices)
            labels << choice.label;
    return labels;
}

int SeerrRequestDialogModel::advancedPosition(const QString &row) const
{
    // Without a controller the position is the default of an empty row, so callers get the same
    // value as for a row with nothing in it.
    return m_advanced ? m_advanced->row(row).position : SeerrPickerRow{}.position;
}

void SeerrRequestDialogModel::chooseAdvanced(const QString &row, int index)
{
    if (m_advanced)
        m_advanced->choose(row, index);
}

int SeerrRequestDialogModel::seasonsNeeded() const
{
    if (!m_viewModel)
        return 0;
    // Seasons already available or requested are counted for the current quality only, so the
    // need, and with it quotaBlocked(), can change when the quality is switched.
    const int taken = int(m_viewModel->state().quality(m_is4k).unavailableOrRequestedSeasons().size());
    return seerrSeasonsNeeded(isTv(), m_allSeasons, int(m_seasonNumbers.size()), taken, int(m_selected.size()));
}

bool SeerrRequestDialogModel::quotaBlocked() const
{
    if (!m_viewModel)
        return false;
    return seerrQuotaBlocked(seerrQuotaDetailOf(m_viewModel->state()), isTv(), seasonsNeeded());
}

QString SeerrRequestDialogModel::quotaText() const
{
    if (!m_viewModel)
        return {};
    const std::optional<SeerrQuotaDetail> detail = seerrQuotaDetailOf(m_viewModel->state());
    // A missing limit and a limit of 0 both give no quota text.
    if (!detail || !detail->limit || *detail->limit == 0)
        return {};
    const AppLocalizations &l10n = currentAppLocalizations();
    if (quotaBlocked())
        return l10n.requestErrorQuota();
    // A limit without a remaining figure reads as 0 remaining.
    const int remaining = int(detail->remaining.value_or(0));
    const int limit = int(*detail->limit);
    return isTv() ? l10n.seasonQuotaRemaining(remaining, limit) : l10n.movieQuotaRemaining(remaining, limit);
}

void SeerrRequestDialogModel::refresh()
{
    // Stays empty while the chips are hidden, so setRows() below clears the rows of the previous
    // mode.
    QList<SeerrSeasonChip> chips;
    if (showsSeasonChips()) {
        const SeerrQualityStatus quality = m_viewModel->state().quality(m_is4k);
        const std::set<qint64> available = quality.availableSeasons();
        const std::set<qint64> taken = quality.unavailableOrRequestedSeasons();
        const AppLocalizations &l10n = currentAppLocalizations();
        // The selection is looked up by season number, so it survives each rebuild of the rows. A
        // season in `taken` is still listed but marked as not choosable.
        for (const int number : std::as_const(m_seasonNumbers))
            chips.append({number, l10n.seasonChip(number), m_selected.contains(number), available.contains(number),
                          !taken.contains(number)});
    }
    m_chips->setRows(chips);
    emit changed();
}

void SeerrRequestDialogModel::setIs4k(bool is4k)
{
    if (is4k == m_is4k)
        return;
    m_is4k = is4k;
    // The reset flag is true here, unlike at opening, because a server or profile picked for one
    // quality need not fit the other.
    applySavedPreferences(true);
    refresh();
}

void SeerrRequestDialogModel::setAllSeasons(bool all)
{
    if (all == m_allSeasons)
        return;
    m_allSeasons = all;
    // Single picks are dropped on the way to "all", so switching back starts with no season
    // selected.
    if (all)
        m_selected.clear();
    refresh();
}

void SeerrRequestDialogModel::toggleSeason(int number)
{
    if (!m_seasonNumbers.contains(number))
        return;
    // Enforces the same rule as the chip's `choosable` mark, in case a press arrives for a season
    // that was taken meanwhile.
    if (m_viewModel && m_viewModel->state().quality(m_is4k).unavailableOrRequestedSeasons().contains(number))
        return;
    // remove() reports whether the season was in the set: a selected one is dropped, otherwise it
    // is added.
    if (!m_selected.remove(number))
        m_selected.insert(number);
    refresh();
}

// True means the request was started, not that the service accepted it. False leaves the state
// unchanged: there is no view model, a submission is under way, the quota blocks it, or
// single-season mode has nothing selected.
bool SeerrRequestDialogModel::submit()
{
    if (!m_viewModel || m_submitting || quotaBlocked())
        return false;
    SeerrMediaDetailViewModel::RequestChoices choices;
    const bool tv = isTv();
    if (tv && !m_allSeasons) {
        QList<int> seasons(m_selected.begin(), m_selected.end());
        if (seasons.isEmpty())
            return false;
        // The set has no fixed order; sorting sends a pick of 3, 1, 2 as 1, 2, 3.
        std::sort(seasons.begin(), seasons.end());
        choices.seasons = seasons;
    }
    // For a film this stays false and no seasons are listed.
    choices.allSeasons = tv && m_allSeasons;
    choices.is4k = m_is4k;
    if (m_advanced) {
        // A profile or server without an effective value is left out of the request.
        const std::optional<qint64> profile = m_advanced->effectiveProfileId();
        const std::optional<qint64> server = m_advanced->effectiveServerId();
        if (profile)
            choices.profileId = int(*profile);
        if (server)
            choices.serverId = int(*server);
        choices.rootFolder = m_advanced->effectiveRootFolderPath();
    }
    // Set before the task starts, so a second press returns false; setUpFor() clears it for the
    // next opening.
    m_submitting = true;
    emit changed();
    runDetached(m_viewModel->submitRequest(choices), lcSeerrRequestDialog, "submitting the request");
    return true;
}

} // namespace tarvo
