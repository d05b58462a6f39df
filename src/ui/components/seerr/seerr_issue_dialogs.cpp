/*
 * Holds the state behind three dialogs on a title: reporting an issue, cancelling requests and
 * deciding on pending ones. Each model takes the title's view model in setUp and watches it
 * through a QPointer, so it may vanish while a dialog is open. Service calls run as detached
 * tasks. The report model uses a ticket to drop answers that arrive after it was dismissed or set
 * up again, the cancel task carries its own copies and needs no dialog, and the manage model
 * rebuilds its rows when the view model changes.
 */
#include "ui/components/seerr/seerr_issue_dialogs.h"

#include "data/viewmodels/seerr_request_status.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/components/seerr/seerr_services.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QVariantMap>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSeerrIssueDialogs, "tarvotv.seerr.dialogs")

namespace tarvo {

// The values run from 1 to 4 without gaps and in list order, so the label at position p belongs to
// value p + 1. issueTypeLabels() passes on only the labels and setIssueType() accepts just this
// range, so a new kind has to be matched there.
QList<SeerrIssueKind> seerrIssueKinds(const AppLocalizations &l10n)
{
    return {{1, l10n.issueTypeVideo()}, {2, l10n.issueTypeAudio()}, {3, l10n.subtitlesLabel()}, {4, l10n.other()}};
}

// --- report issue ---------------------------------------------------------

SeerrReportIssueDialogModel::SeerrReportIssueDialogModel(QObject *parent) : QObject(parent) {}

void SeerrReportIssueDialogModel::setUp(QObject *viewModel, int season, int episode)
{
    // The cast yields null for an object of another type. Season 0 passes through as a value here;
    // setUpFor then treats it like no preselection.
    setUpFor(qobject_cast<SeerrMediaDetailViewModel *>(viewModel),
             season >= 0 ? std::optional<int>(season) : std::nullopt,
             episode >= 0 ? std::optional<int>(episode) : std::nullopt);
}

void SeerrReportIssueDialogModel::setUpFor(SeerrMediaDetailViewModel *viewModel, std::optional<int> season,
                                           std::optional<int> episode)
{
    // Comes first so that a report still running from an earlier showing cannot close or alter the
    // one being set up.
    m_shown.cancel();
    m_viewModel = viewModel;
    m_issueType = 1;
    m_season = 0;
    m_episode = 0;
    m_message.clear();
    m_submitting = false;
    m_seasons.clear();
    m_seasonNumbers.clear();
    m_isTv = viewModel && viewModel->state().tv.has_value();
    if (m_isTv) {
        const SeerrTvDetails &tv = *viewModel->state().tv;
        // The seasons are copied, so later changes in the view model do not shift the picker
        // positions while the dialog is open.
        m_seasons = tv.seasons;
        for (const qint64 number : seerrSeasonNumbersOf(tv.seasons, tv.numberOfSeasons.value_or(0)))
            m_seasonNumbers.append(int(number));
        // A preselected season is taken without checking that it is in the list. An episode counts
        // only together with a season: season 3 with episode 5 keeps both, season 0 with episode 5
        // keeps neither.
        if (season && *season > 0) {
            m_season = *season;
            if (episode && *episode > 0)
                m_episode = *episode;
        } else if (m_seasonNumbers.size() == 1) {
            // With a single season there is nothing to choose, so it is picked at once and the
            // episode row can show.
            m_season = m_seasonNumbers.constFirst();
        }
    }
    emit changed();
}

void SeerrReportIssueDialogModel::dismiss()
{
    // Cancelling only makes the answer ignored; the report may still reach the service.
    m_shown.cancel();
    m_submitting = false;
}

void SeerrReportIssueDialogModel::setIssueType(int type)
{
    if (type == m_issueType || type < 1 || type > 4)
        return;
    m_issueType = type;
    emit changed();
}

QStringList SeerrReportIssueDialogModel::issueTypeLabels() const
{
    QStringList out;
    for (const SeerrIssueKind &kind : seerrIssueKinds(currentAppLocalizations()))
        out << kind.label;
    return out;
}

QString SeerrReportIssueDialogModel::seasonText() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    return m_season > 0 ? l10n.seasonNumber(m_season) : l10n.allSeasons();
}

QString SeerrReportIssueDialogModel::episodeText() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    return m_episode > 0 ? l10n.episodeNumber(m_episode) : l10n.allEpisodes();
}

void SeerrReportIssueDialogModel::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit changed();
}

QStringList SeerrReportIssueDialogModel::seasonOptions() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    QStringList out{l10n.allSeasons()};
    for (const int number : m_seasonNumbers)
        out << l10n.seasonNumber(number);
    return out;
}

// Position 0 is the "all seasons" entry, so list positions are one higher than indexes. With
// seasons 1, 2 and 4, season 4 has index 2 and position 3. A season missing from the list marks
// position 0.
int SeerrReportIssueDialogModel::seasonPosition() const
{
    const qsizetype at = m_seasonNumbers.indexOf(m_season);
    return m_season > 0 && at >= 0 ? int(at) + 1 : 0;
}

void SeerrReportIssueDialogModel::chooseSeason(int position)
{
    // The upper bound is inclusive because the list has one more entry than there are season
    // numbers.
    if (position < 0 || position > m_seasonNumbers.size())
        return;
    m_season = position == 0 ? 0 : m_seasonNumbers.at(position - 1);
    // An episode number means nothing in another season, which may also have fewer episodes.
    m_episode = 0;
    emit changed();
}

std::optional<int> SeerrReportIssueDialogModel::episodeCount() const
{
    if (m_season <= 0)
        return std::nullopt;
    const auto season = std::find_if(m_seasons.begin(), m_seasons.end(),
                                     [this](const SeerrSeason &s) { return s.seasonNumber == m_season; });
    if (season == m_seasons.end() || !season->episodeCount)
        return std::nullopt;
    // A negative count from the service becomes 0, which leaves just the "all episodes" entry.
    return int(std::max<qint64>(0, *season->episodeCount));
}

QStringList SeerrReportIssueDialogModel::episodeOptions() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    QStringList out{l10n.allEpisodes()};
    const int count = episodeCount().value_or(0);
    for (int n = 1; n <= count; ++n)
        out << l10n.episodeNumber(n);
    return out;
}

int SeerrReportIssueDialogModel::episodePosition() const
{
    // A preselected episode may lie past the known count: episode 12 of 10 marks position 10, and
    // with no count position 0 is marked. The stored episode itself stays as it was.
    return std::clamp(m_episode, 0, episodeCount().value_or(0));
}

void SeerrReportIssueDialogModel::chooseEpisode(int position)
{
    if (position < 0 || position > episodeCount().value_or(0))
        return;
    m_episode = position;
    emit changed();
}

void SeerrReportIssueDialogModel::submit()
{
    const QString message = m_message.trimmed();
    // A message of spaces alone counts as empty, and m_submitting keeps a second press from
    // sending the report twice.
    if (message.isEmpty() || m_submitting || !m_viewModel)
        return;
    m_submitting = true;
    emit changed();
    SeerrMediaDetailViewModel::IssueReport report;
    report.issueType = m_issueType;
    report.message = message;
    // 0 stands for the whole title or the whole season. An episode is sent only under a chosen
    // season.
    report.problemSeason = m_isTv ? m_season : 0;
    report.problemEpisode = m_isTv && m_season >= 1 ? m_episode : 0;
    // The ticket belongs to this showing; dismiss() and setUpFor() cancel it through m_shown.
    FlowTicket ticket = m_shown.start(this);
    runDetached(send(report, ticket), lcSeerrIssueDialogs, "reporting an issue");
}

// Report and ticket are taken by value because the coroutine outlives submit(), whose locals are
// gone by the time the service answers.
QCoro::Task<void> SeerrReportIssueDialogModel::send(SeerrMediaDetailViewModel::IssueReport report, FlowTicket ticket)
{
    QPointer<SeerrMediaDetailViewModel> viewModel = m_viewModel;
    const bool taken = viewModel ? co_await viewModel->submitIssue(report) : false;
    // Checked before members are touched: after a new setUpFor(), m_submitting belongs to another
    // showing and must not be cleared here.
    if (!ticket)
        co_return;
    if (taken) {
        m_submitting = false;
        emit closeRequested();
        co_return;
    }
    // On a refusal the kind, season, episode and message are kept, so the user can send again.
    m_submitting = false;
    emit changed();
}

// --- cancel ---------------------------------------------------------------

std::optional<SeerrCancelPrompt> seerrCancelPromptFor(const SeerrMediaDetailState &state, bool is4k,
                                                      const AppLocalizations &l10n)
{
    const std::vector<SeerrRequest> cancelable = state.quality(is4k).cancelableRequests();
    if (cancelable.empty())
        return std::nullopt;
    SeerrCancelPrompt prompt;
    for (const SeerrRequest &request : cancelable)
        prompt.requestIds.append(request.id);
    const QString title = state.displayTitle();
    // One request gets its own wording; with three, the count 3 is put into the question.
    prompt.question = cancelable.size() == 1 ? l10n.cancelRequestForTitle(title)
                                             : l10n.cancelCountRequestsForTitle(int(cancelable.size()), title);
    prompt.title = is4k ? l10n.cancelRequest4k() : l10n.cancelRequest();
    return prompt;
}

QCoro::Task<void> seerrCancelRequests(QPointer<SeerrMediaDetailViewModel> viewModel, QList<qint64> requestIds,
                                      std::function<QCoro::Task<void>()> refreshDiscover)
{
    if (!viewModel)
        co_return;
    co_await viewModel->cancelRequests(requestIds);
    // The pointer is tested again because the view model may have been destroyed during the await.
    // A failed cancel skips the reload.
    if (!viewModel || viewModel->state().requestError || !refreshDiscover)
        co_return;
    co_await refreshDiscover();
}

namespace {

// The discover rows load again when their view model exists; while nobody
// is signed in to the service there is none and nothing to refresh.
QCoro::Task<void> refreshDiscoverRows(std::function<QCoro::Task<std::shared_ptr<SeerrDiscoverViewModel>>()> discover)
{
    // The shared pointer keeps the rows' view model alive until its refresh has finished.
    const std::shared_ptr<SeerrDiscoverViewModel> rows = co_await discover();
    if (rows)
        co_await rows->refresh();
}

} // namespace

SeerrCancelRequestDialogModel::SeerrCancelRequestDialogModel(QObject *parent) : QObject(parent) {}

bool SeerrCancelRequestDialogModel::setUp(QObject *viewModel, bool is4k)
{
    return setUpFor(qobject_cast<SeerrMediaDetailViewModel *>(viewModel), is4k);
}

bool SeerrCancelRequestDialogModel::setUpFor(SeerrMediaDetailViewModel *viewModel, bool is4k)
{
    m_viewModel = viewModel;
    const std::optional<SeerrCancelPrompt> prompt =
        viewModel ? seerrCancelPromptFor(viewModel->state(), is4k, currentAppLocalizations()) : std::nullopt;
    // Without a prompt the old one is replaced by an empty one, so confirm() cannot act on
    // requests of an earlier title.
    m_prompt = prompt.value_or(SeerrCancelPrompt{});
    emit changed();
    return prompt.has_value();
}

void SeerrCancelRequestDialogModel::confirm()
{
    if (!m_viewModel || m_prompt.requestIds.isEmpty())
        return;
    std::function<QCoro::Task<void>()> refresh;
    if (m_services && m_services->discover) {
        // The function is copied out of the services object, so the task holds no reference to it
        // or to this dialog and can go on after both are gone.
        auto discover = m_services->discover;
        refresh = [discover] { return refreshDiscoverRows(discover); };
    }
    QPointer<SeerrMediaDetailViewModel> viewModel = m_viewModel;
    QList<qint64> ids = m_prompt.requestIds;
    runDetached(seerrCancelRequests(viewModel, ids, refresh), lcSeerrIssueDialogs, "cancelling requests");
    // The task already has its own copy of the ids; emptying the list here makes a second
    // confirm() do nothing.
    m_prompt.requestIds.clear();
}

// --- manage ---------------------------------------------------------------

SeerrManageRequestsModel::SeerrManageRequestsModel(QObject *parent) : QObject(parent) {}

void SeerrManageRequestsModel::setUp(QObject *viewModel)
{
    setUpFor(qobject_cast<SeerrMediaDetailViewModel *>(viewModel));
}

void SeerrManageRequestsModel::setUpFor(SeerrMediaDetailViewModel *viewModel)
{
    // Without this, a second setUp would leave the former title's view model still driving this
    // sheet.
    disconnect(m_viewModelChanged);
    m_viewModel = viewModel;
    if (viewModel)
        m_viewModelChanged = connect(viewModel, &SeerrMediaDetailViewModel::changed, this, [this] {
            // The rows are rebuilt before the test, so the sheet closes once the last pending
            // request is gone.
            follow();
            if (m_rows.isEmpty())
                emit closeRequested();
        });
    // This first fill only announces the change. It does not ask to close, even when nothing is
    // pending.
    follow();
}

void SeerrManageRequestsModel::dismiss()
{
    disconnect(m_viewModelChanged);
}

void SeerrManageRequestsModel::follow()
{
    m_rows.clear();
    if (m_viewModel) {
        const AppLocalizations &l10n = currentAppLocalizations();
        for (const SeerrRequest &request : seerrPendingRequests(m_viewModel->state()))
            m_rows.append({request.id, seerrRequestedByLabel(request, l10n)});
    }
    emit changed();
}

QVariantList SeerrManageRequestsModel::requests() const
{
    QVariantList out;
    for (const SeerrPendingRequestRow &row : m_rows)
        out.append(QVariantMap{{QStringLiteral("id"), row.id}, {QStringLiteral("requestedBy"), row.requestedBy}});
    return out;
}

bool SeerrManageRequestsModel::busy() const { return m_viewModel && m_viewModel->state().isRequesting; }

// A press while another request is running is dropped, not queued. Nothing is removed from the
// rows here; they follow when the view model reports its change.
void SeerrManageRequestsModel::approve(qint64 requestId)
{
    if (m_viewModel && !busy())
        runDetached(m_viewModel->approveRequest(requestId), lcSeerrIssueDialogs, "approving a request");
}

void SeerrManageRequestsModel::decline(qint64 requestId)
{
    if (m_viewModel && !busy())
        runDetached(m_viewModel->declineRequest(requestId), lcSeerrIssueDialogs, "declining a request");
}

} // namespace tarvo
