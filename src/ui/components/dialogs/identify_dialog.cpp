/*
 * Drives the identify dialog: it fills a form with the item's current values, searches remote
 * metadata with what was typed, and applies the match that was picked. start() loads the details,
 * which settle the target id and the type that search() uses; search() fills the candidate list,
 * and apply() takes one of them by index. Each of these runs as a coroutine that copies what it
 * needs before its first wait and checks afterwards that the model is alive and the dialog open.
 * dismissed() ends the dialog's side of it all, while navigate() answers the arrow keys.
 */
#include "ui/components/dialogs/identify_dialog.h"

#include "data/text/error_description.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/route_observers.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcIdentifyDialog, "tarvotv.ui.identify")

namespace tarvo {

namespace {

using namespace remote_identify;

// The order has to follow the row constants, and there must be a label for every row, because
// setCurrent() looks labels up by row number. They are read anew at each call, so they follow the
// current language.
QStringList rowLabels()
{
    const AppLocalizations l10n = currentAppLocalizations();
    return {l10n.name(),           l10n.adminLabelYear(),         l10n.adminLabelImdbId(), l10n.adminLabelTmdbMovieId(),
            l10n.adminLabelTmdbBoxSetId(), l10n.adminLabelTvdbBoxSetId(), l10n.adminLabelTvdbId(), l10n.adminLabelTvdbSlug()};
}

} // namespace

IdentifyDialogModel::IdentifyDialogModel(std::shared_ptr<MediaServerClient> client, QPointer<HomeReloader> home,
                                         IdentifyRequest request, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_home(std::move(home))
    , m_request(std::move(request))
    , m_rows(new RecordListModel<IdentifyFormRow>({RecordListModel<IdentifyFormRow>::field("label", &IdentifyFormRow::label),
                                                   RecordListModel<IdentifyFormRow>::field("current", &IdentifyFormRow::current),
                                                   RecordListModel<IdentifyFormRow>::field("numeric", &IdentifyFormRow::numeric)},
                                                  this))
    , m_results(new RecordListModel<IdentifyResultRow>(
          {RecordListModel<IdentifyResultRow>::field("title", &IdentifyResultRow::title),
           RecordListModel<IdentifyResultRow>::field("provider", &IdentifyResultRow::provider),
           RecordListModel<IdentifyResultRow>::field("overview", &IdentifyResultRow::overview),
           RecordListModel<IdentifyResultRow>::field("imageUrl", &IdentifyResultRow::imageUrl)},
          this))
{
    // The check is on the member because the parameter has already been moved from; the same goes
    // for reading m_request below.
    if (!m_client)
        throw std::invalid_argument("the identify dialog needs the item's server client");
    // These are provisional values from the request, so the form has content before loadDetails()
    // replaces them with what the server says.
    m_targetId = m_request.itemId;
    m_searchType = searchTypeFor(m_request.itemType);
    m_path = m_request.itemPath;
    const QString given = m_request.itemType.trimmed();
    RowValues current;
    // An episode's or season's own values are not the series'.
    if (given != u"Episode" && given != u"Season") {
        current[Name] = m_request.itemName;
        if (m_request.productionYear)
            current[Year] = QString::number(*m_request.productionYear);
        // The rows from Imdb to the end are the provider ids. An id the request lacks leaves its
        // row unset, which the form shows as empty.
        for (int row = Imdb; row < RowCount; ++row) {
            const auto it = m_request.providerIds.constFind(providerKeyOf(row));
            if (it != m_request.providerIds.constEnd())
                current[row] = *it;
        }
    }
    setCurrent(current);
}

// Closing the lifetime ends the tickets of coroutines still waiting, so that they return without
// touching the destroyed model.
IdentifyDialogModel::~IdentifyDialogModel() { m_lifetime.close(); }

void IdentifyDialogModel::setCurrent(const RowValues &values)
{
    m_current = values;
    const QStringList labels = rowLabels();
    QList<IdentifyFormRow> rows;
    for (int row = 0; row < RowCount; ++row)
        rows.append({labels.at(row), values[row].value_or(QString()).trimmed(), row == Year});
    m_rows->setRows(rows);
}

// The value is stored before the signal goes out, so a handler that reads the property sees the
// new one. Setting the same value again emits nothing.
void IdentifyDialogModel::setFlag(bool &flag, bool value, void (IdentifyDialogModel::*changed)())
{
    if (flag == value)
        return;
    flag = value;
    emit(this->*changed)();
}

void IdentifyDialogModel::start()
{
    if (m_started)
        return;
    m_started = true;
    runDetached(loadDetails(), lcIdentifyDialog, "loading the item to identify");
}

// An episode or season is identified through its series: when the first record names one, that
// series is fetched too and becomes the target. Members change after the last fetch has succeeded,
// so a failure in either leaves the target, type and values from the constructor in place.
QCoro::Task<void> IdentifyDialogModel::loadDetails()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString itemId = m_request.itemId;
    setFlag(m_loading, true, &IdentifyDialogModel::loadingChanged);
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorTextChanged();
    }
    try {
        FetchedRecord fetched = co_await fetchIdentifyRecord(client, itemId);
        // The order of the test matters: the ticket is a local and can be asked after the model is
        // gone, whereas m_open is a member and may be read only once the ticket holds.
        if (!alive || !m_open)
            co_return;
        QString target = itemId;
        if (const std::optional<QString> series = fetched.seriesId) {
            fetched = co_await fetchIdentifyRecord(client, *series);
            if (!alive || !m_open)
                co_return;
            target = *series;
        }
        m_targetId = target;
        const IdentifyRecord &read = fetched.record;
        // Name and year are taken from the record even when it has none, but the ids from the
        // request survive when the record carries no provider ids at all.
        RowValues current = m_current;
        current[Name] = read.current[Name];
        current[Year] = read.current[Year];
        if (read.hasProviderIds) {
            for (int row = Imdb; row < RowCount; ++row)
                current[row] = read.current[row];
        }
        if (!read.path.isEmpty() && read.path != m_path) {
            m_path = read.path;
            emit itemPathChanged();
        }
        if (!read.type.isEmpty())
            m_searchType = read.type;
        setCurrent(current);
    } catch (const std::exception &error) {
        qCInfo(lcIdentifyDialog) << "the item to identify did not load:" << error.what();
        const std::exception_ptr failure = std::current_exception();
        if (alive && m_open) {
            m_error = currentAppLocalizations().adminMetadataLoadFailed(describeError(failure, currentAppLocalizations()));
            emit errorTextChanged();
        }
    }
    // The ticket is tested again because a fetch that threw also arrives here, possibly after the
    // model was destroyed.
    if (alive && m_open)
        setFlag(m_loading, false, &IdentifyDialogModel::loadingChanged);
}

QString IdentifyDialogModel::currentValue(int row) const
{
    return row >= 0 && row < RowCount ? m_current[row].value_or(QString()).trimmed() : QString();
}

QString IdentifyDialogModel::candidateName(int index) const
{
    if (index < 0 || index >= m_candidates.size())
        return {};
    return m_candidates.at(index).name().value_or(currentAppLocalizations().unknown());
}

// A QCoro task runs at once up to its first suspension, so m_searching is already set when this
// returns and a second press is ignored. Missing entries in typed count as empty text.
void IdentifyDialogModel::search(const QStringList &typed)
{
    if (m_searching || !m_open)
        return;
    std::array<QString, RowCount> texts;
    for (int row = 0; row < RowCount; ++row)
        texts[row] = typed.value(row);
    QList<SearchStep> steps = searchLadder(texts);
    runDetached(runSearch(steps), lcIdentifyDialog, "searching remote metadata");
}

// Result rows keep the order of m_candidates, since apply() and candidateName() use the row's
// index to find the candidate.
void IdentifyDialogModel::setCandidates(QList<RemoteCandidate> candidates)
{
    const bool wasShowing = showingResults();
    m_candidates = std::move(candidates);
    QList<IdentifyResultRow> rows;
    for (const RemoteCandidate &c : std::as_const(m_candidates))
        rows.append({c.title, c.provider, c.overview, c.imageUrl});
    m_results->setRows(rows);
    if (wasShowing != showingResults())
        emit showingResultsChanged();
}

// Tries the steps in order and stops at the first that finds something: if step one is empty and
// step two returns four matches, a third is not asked. An error ends the search without trying the
// remaining steps. Type and target are copied first, so details that finish loading midway do not
// change them between steps.
QCoro::Task<void> IdentifyDialogModel::runSearch(QList<SearchStep> steps)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString type = m_searchType;
    const QString target = m_targetId;
    setFlag(m_searching, true, &IdentifyDialogModel::searchingChanged);
    // Clearing the old matches first means that a failed or empty search leaves no earlier results
    // behind.
    setCandidates({});
    QList<RemoteCandidate> found;
    std::exception_ptr failure;
    try {
        for (const SearchStep &step : steps) {
            found = co_await searchCandidates(client, type, step, target);
            if (!alive || !m_open)
                co_return;
            if (!found.isEmpty())
                break;
        }
    } catch (const std::exception &error) {
        qCInfo(lcIdentifyDialog) << "a remote search failed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive || !m_open)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    if (failure) {
        emit message(l10n.adminRemoteSearchFailed(describeError(failure, l10n)));
        setFlag(m_searching, false, &IdentifyDialogModel::searchingChanged);
        co_return;
    }
    if (found.isEmpty()) {
        emit message(l10n.adminNoRemoteMatches());
        setFlag(m_searching, false, &IdentifyDialogModel::searchingChanged);
        co_return;
    }
    // The rows must be in place before the focus request, which names result 0.
    setCandidates(std::move(found));
    setFlag(m_searching, false, &IdentifyDialogModel::searchingChanged);
    emit focusRequested(Result, 0);
}

void IdentifyDialogModel::apply(int index, bool replaceAllImages)
{
    if (m_applying || !m_open || index < 0 || index >= m_candidates.size())
        return;
    // The candidate is handed over by value, so replacing the list during the request does not
    // affect it.
    runDetached(runApply(m_candidates.at(index), replaceAllImages), lcIdentifyDialog, "applying a remote match");
}

QCoro::Task<void> IdentifyDialogModel::runApply(RemoteCandidate candidate, bool replaceAllImages)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    // This local copy lets the reload below run without the model; being a QPointer, it turns null
    // if the reloader is destroyed first.
    const QPointer<HomeReloader> home = m_home;
    const QString target = m_targetId;
    setFlag(m_applying, true, &IdentifyDialogModel::applyingChanged);
    std::exception_ptr failure;
    try {
        co_await applyCandidate(client, target, std::move(candidate), replaceAllImages);
    } catch (const std::exception &error) {
        qCWarning(lcIdentifyDialog) << "applying a remote match failed:" << error.what();
        failure = std::current_exception();
    }
    // Home follows a successful apply even when the dialog closed meanwhile.
    if (!failure && home)
        home->refresh(true);
    if (!alive || !m_open)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    setFlag(m_applying, false, &IdentifyDialogModel::applyingChanged);
    if (failure) {
        emit message(l10n.adminRemoteSearchFailed(describeError(failure, l10n)));
        co_return;
    }
    emit message(l10n.adminRemoteMetadataApplied());
    emit closeRequested(true);
}

void IdentifyDialogModel::backToForm()
{
    setCandidates({});
    emit focusRequested(RowField, 0);
}

// Returns true when the key is used and false to leave it to the view. The form moves as two
// columns, fields and arrows, that keep the row: Down from field 2 goes to field 3. Below the last
// row, the field column leads to Cancel and the arrow column to Search.
bool IdentifyDialogModel::navigate(int control, int direction, int index)
{
    const auto d = Direction(direction);
    const auto to = [this](Control target, int at = 0) {
        emit focusRequested(target, at);
        return true;
    };
    switch (Control(control)) {
    case RowField:
        if (d == Up)
            return index <= 0 ? to(CloseButton) : to(RowField, index - 1);
        if (d == Down)
            return index >= RowCount - 1 ? to(CancelButton) : to(RowField, index + 1);
        if (d == Right)
            return to(RowArrow, index);
        return false;
    case RowArrow:
        if (d == Up)
            return index <= 0 ? to(CloseButton) : to(RowArrow, index - 1);
        if (d == Down)
            return index >= RowCount - 1 ? to(SearchButton) : to(RowArrow, index + 1);
        if (d == Left)
            return to(RowField, index);
        return to(SearchButton);
    case CloseButton:
        if (d == Down)
            return showingResults() ? to(Result, 0) : to(RowField, 0);
        return false;
    case CancelButton:
        if (d == Up)
            return to(RowField, RowCount - 1);
        if (d == Right)
            return to(SearchButton);
        return false;
    case SearchButton:
        if (d == Up)
            return to(RowArrow, RowCount - 1);
        if (d == Left)
            return to(CancelButton);
        return false;
    case Result:
        if (d == Up)
            return index <= 0 ? to(CloseButton) : to(Result, index - 1);
        // On the last match the key is used up without a move: with three candidates, Down on
        // index 2 stays there.
        if (d == Down)
            return index >= m_candidates.size() - 1 ? true : to(Result, index + 1);
        return false;
    case NoControl:
        break;
    }
    return false;
}

// The first call counts and later ones are ignored, so closed is emitted once. Clearing m_open
// also makes waiting coroutines stop before they update the dialog; an apply already sent still
// finishes and reloads home if it succeeds.
void IdentifyDialogModel::dismissed(const QVariant &result)
{
    if (!m_open)
        return;
    m_open = false;
    emit closed(dialogResultOf(result));
}

} // namespace tarvo
