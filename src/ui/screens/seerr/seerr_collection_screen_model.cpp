/*
 * Drives a movie collection page and its request sheet for QML. The page model gets a repository
 * asynchronously, makes the view model and, on each change of that state, rebuilds its cards and
 * emits one shared changed signal; its getters read the view model's state afresh. The sheet model
 * borrows the page's view model and repository, and holds only the chosen ids, the quality and the
 * advanced options. A submit runs as a detached coroutine, then hands its result back to the page,
 * which shows the message. Both models close m_lifetime in their destructors, so a coroutine that
 * resumes later must test its ticket before touching them.
 */
#include "ui/screens/seerr/seerr_collection_screen_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "data/viewmodels/seerr_advanced_request_controller.h"
#include "data/viewmodels/seerr_collection_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/seerr/seerr_discover_layout.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrCollection, "tarvotv.seerr.collection")

namespace seerr_collection {

namespace {
// An absent limit and a limit of 0 both mean unlimited, so the functions below apply no quota in
// either case.
bool hasLimit(const std::optional<SeerrQuotaDetail> &quota) { return quota && quota->limit && *quota->limit != 0; }
} // namespace

int selectionCap(const std::optional<SeerrQuotaDetail> &quota, int requestable)
{
    // With a limit of 10, 2 remaining and 5 requestable films the cap is 2; a remaining count of
    // -1 gives 0, and one of 8 gives 5. The requestable count must not be negative, since
    // std::clamp needs its lower bound to be no higher than its upper one.
    if (hasLimit(quota) && quota->remaining)
        return int(std::clamp<qint64>(*quota->remaining, 0, requestable));
    return requestable;
}

bool overQuota(const std::optional<SeerrQuotaDetail> &quota, int cap, int selected)
{
    // The cap is already computed from the same quota, so this turns true when the quota shrinks
    // after the films were chosen: 3 selected and a cap fallen to 1 is over, 1 selected is not.
    return hasLimit(quota) && cap < selected;
}

ResultMessage resultMessage(const SeerrCollectionRequestResult &result, const AppLocalizations &l10n)
{
    // Completeness is judged by the counts alone, so an error kind is not looked at once every
    // film went through.
    if (result.done >= result.total)
        return {l10n.requestedMoviesCount(result.done), true};
    QString text = l10n.requestedMoviesPartial(result.done, result.total);
    // Stays empty for an error kind not named below, and the partial message then goes out without
    // brackets.
    QString reason;
    if (result.errorKind == SeerrRequestErrorKind::quotaExceeded)
        reason = l10n.requestErrorQuota();
    else if (result.errorKind == SeerrRequestErrorKind::blocklisted)
        reason = l10n.requestErrorBlocklisted();
    else if (result.errorKind == SeerrRequestErrorKind::permission)
        reason = l10n.requestErrorPermission();
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return {text, false};
}

} // namespace seerr_collection

namespace {

QString collectionTitleOf(const SeerrDiscoverItem &item)
{
    // The title wins whenever it is present; the name is the fallback, and an item with neither
    // gives an empty string.
    return item.title ? *item.title : item.name.value_or(QString());
}

// The chosen quality's status; 1 when absent.
qint64 qualityStatus(const SeerrDiscoverItem &item, bool is4k)
{
    if (!item.mediaInfo)
        return 1;
    return (is4k ? item.mediaInfo->status4k : item.mediaInfo->status).value_or(1);
}

} // namespace

// ---- the page --------------------------------------------------------------------------------

SeerrCollectionScreenModel::SeerrCollectionScreenModel(QObject *parent)
    : SeerrScreenModel(parent), m_parts(new RecordListModel<SeerrBrowseCard>(seerrCardRoles(), this))
{
    // Settled once here because leftInset, which depends on it, is a CONSTANT property and QML
    // won't read it again.
    m_phone = PlatformDetection::hasMobileFormFactor() && !PlatformDetection::isTV();
}

// The order matters: closing m_lifetime first makes a suspended init() stop at its ticket check,
// and disconnecting before dispose() keeps signals of the view model from reaching a page that is
// being destroyed. The view model is shared, so a running request may still hold it after this.
SeerrCollectionScreenModel::~SeerrCollectionScreenModel()
{
    m_lifetime.close();
    if (m_vm) {
        disconnect(m_vm.get(), nullptr, this, nullptr);
        m_vm->dispose();
    }
}

void SeerrCollectionScreenModel::servicesTaken(QQmlEngine *engine)
{
    m_snackBars = qmlSingleton<SnackBarQueue>(engine);
}

void SeerrCollectionScreenModel::begin(const QVariantMap &args)
{
    // A changed preference makes QML read all the bindings again, focusColor among them.
    if (m_services->preferences)
        connect(m_services->preferences.get(), &UserPreferences::keysChanged, this, &SeerrCollectionScreenModel::changed);
    // A missing argument becomes an empty string, which init() rejects as an id.
    runDetached(init(args.value(QStringLiteral("collectionId")).toString()), lcSeerrCollection, "opening a collection");
}

// Takes the id by value because the coroutine frame needs its own copy across the await.
QCoro::Task<void> SeerrCollectionScreenModel::init(QString collectionId)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository =
        co_await seerrRepositoryOrNone(m_services, lcSeerrCollection(), "no collection for this session:");
    // The page may have been destroyed during the await, so no member may be touched before this
    // check.
    if (!ticket)
        co_return;
    bool ok = false;
    // The whole string must be a number: "12" is accepted, while "12a" or an empty string leaves
    // ok false.
    const qint64 id = collectionId.toLongLong(&ok);
    m_initialising = false;
    if (!repository || !ok) {
        emit changed(); // the placeholder stays
        co_return;
    }
    m_repository = repository;
    m_vm = std::make_shared<SeerrCollectionViewModel>(repository, id);
    // Connected before load() starts, so that the state changes of the load reach rebuild(). The
    // direct call after it announces the new view model and repository to listeners at once.
    connect(m_vm.get(), &SeerrCollectionViewModel::changed, this, &SeerrCollectionScreenModel::rebuild);
    rebuild();
    runDetached(m_vm->load(), lcSeerrCollection, "loading a collection");
}

// The size is a path piece with its own leading slash, such as "/t/p/w342". A missing or unusable
// path gives an empty string instead of a broken address.
QString SeerrCollectionScreenModel::image(const char *size, const std::optional<QString> &path) const
{
    const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
    return seerr_discover::movieDatabaseImage(root, QString::fromLatin1(size), path).value_or(QString());
}

// Runs on each change of the view model. The plain list and the list model get the same rows
// before changed goes out, so a listener finds partCount, activate() and the cards in step.
void SeerrCollectionScreenModel::rebuild()
{
    QList<SeerrBrowseCard> rows;
    if (m_vm) {
        for (const SeerrDiscoverItem &part : m_vm->state().visibleParts()) {
            SeerrBrowseCard card;
            card.key = QString::number(part.id);
            card.title = collectionTitleOf(part);
            card.subtitle = seerr_discover::yearOf(part).value_or(QString());
            card.imageUrl = image("/t/p/w342", part.posterPath);
            card.mediaType = part.mediaType.value_or(QStringLiteral("movie"));
            // -1 marks a film without a known status, unlike qualityStatus(), which falls back to
            // 1. The card shows the standard quality's status, not the 4K one.
            card.status = part.mediaInfo && part.mediaInfo->status ? int(*part.mediaInfo->status) : -1;
            rows << card;
        }
    }
    m_rows = rows;
    m_parts->setRows(rows);
    emit changed();
}

// Also true without a view model, so a page whose id or repository failed stays on the skeleton. A
// reload with a collection already at hand doesn't bring the skeleton back.
bool SeerrCollectionScreenModel::showSkeleton() const
{
    return m_initialising || !m_vm || (m_vm->state().isLoading && !m_vm->state().collection);
}

QString SeerrCollectionScreenModel::errorText() const
{
    // The skeleton test must come first: when it is false, m_vm is known to be set and may be
    // dereferenced. An error is reported only while there is no collection to show, so a failed
    // reload leaves the page as it is.
    if (showSkeleton() || m_vm->state().collection || !m_vm->state().error)
        return {};
    return describeError(m_vm->state().error, currentAppLocalizations());
}

bool SeerrCollectionScreenModel::noResults() const
{
    // Relies on the same order as errorText(): m_vm is read only after showSkeleton() has ruled
    // out null.
    return !showSkeleton() && !m_vm->state().collection && !m_vm->state().error;
}

QString SeerrCollectionScreenModel::name() const
{
    return m_vm && m_vm->state().collection ? m_vm->state().collection->name.value_or(QString()) : QString();
}

QString SeerrCollectionScreenModel::summary() const
{
    if (!m_vm || !m_vm->state().collection)
        return {};
    return currentAppLocalizations().collectionMoviesSummary(int(m_vm->state().visibleParts().size()),
                                                            m_vm->state().availableCount());
}

QString SeerrCollectionScreenModel::overview() const
{
    return m_vm && m_vm->state().collection ? m_vm->state().collection->overview.value_or(QString()) : QString();
}

QString SeerrCollectionScreenModel::posterUrl() const
{
    return m_vm && m_vm->state().collection ? image("/t/p/w342", m_vm->state().collection->posterPath) : QString();
}

QString SeerrCollectionScreenModel::backdropUrl() const
{
    return m_vm && m_vm->state().collection ? image("/t/p/w1280", m_vm->state().collection->backdropPath) : QString();
}

// Each quality needs both its own right and a film left to request in it. A user without the 4K
// right, with every film requested in standard quality, gets no button even if 4K copies are
// missing.
bool SeerrCollectionScreenModel::showRequestButton() const
{
    if (!m_vm || !m_vm->state().collection)
        return false;
    const SeerrCollectionState &s = m_vm->state();
    return (m_vm->canRequestMovies() && !s.requestableParts(false).empty())
           || (m_vm->canRequest4kMovies() && !s.requestableParts(true).empty());
}

// Needs the standard movie right too, so a user who may not request sees neither this nor the
// button.
bool SeerrCollectionScreenModel::showAllRequested() const
{
    return m_vm && m_vm->state().collection && !showRequestButton() && m_vm->canRequestMovies();
}

bool SeerrCollectionScreenModel::requesting() const { return m_vm && m_vm->state().isRequesting; }

QColor SeerrCollectionScreenModel::focusColor() const { return seerrFocusColor(m_services); }

// Only returns the destination; the caller does the navigating. An index outside the current rows
// gives an empty string.
QString SeerrCollectionScreenModel::activate(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    return Destinations::seerrMedia(m_rows.at(index).key, m_rows.at(index).mediaType);
}

// Loads again on the same view model, so existing connections stay valid. It does nothing if
// init() never made one.
void SeerrCollectionScreenModel::retry()
{
    if (m_vm)
        runDetached(m_vm->load(), lcSeerrCollection, "loading a collection again");
}

void SeerrCollectionScreenModel::showResult(const SeerrCollectionRequestResult &result)
{
    const seerr_collection::ResultMessage message = seerr_collection::resultMessage(result, currentAppLocalizations());
    // Stored before the signal, so a handler of resultShown already reads the new text from
    // lastMessage(). The signal goes out even when there is no snack bar queue.
    m_lastMessage = message.text;
    if (m_snackBars)
        m_snackBars->show(message.text, 4000, message.complete ? SnackBarQueue::Tone::Accent : SnackBarQueue::Tone::Error);
    emit resultShown(message.text, message.complete);
}

// ---- the request sheet -----------------------------------------------------------------------

SeerrCollectionSheetModel::SeerrCollectionSheetModel(QObject *parent) : QObject(parent) {}

// Closing the lifetime doesn't stop a request run; it only makes run() end silently when it
// resumes.
SeerrCollectionSheetModel::~SeerrCollectionSheetModel() { m_lifetime.close(); }

// Binds the sheet to a page and starts it over: old connections go, the controller is replaced,
// saved choices are applied and every film within the cap is selected. A null page, or one without
// a view model or repository yet, leaves no controller and no selection.
void SeerrCollectionSheetModel::setCollection(SeerrCollectionScreenModel *collection)
{
    if (m_collection == collection)
        return;
    if (m_collection)
        disconnect(m_collection, nullptr, this, nullptr);
    m_collection = collection;
    m_advanced.reset();
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    const std::shared_ptr<SeerrRepository> repository = m_collection ? m_collection->repository() : nullptr;
    if (vm && repository) {
        m_advanced = std::make_unique<SeerrAdvancedRequestController>(repository, m_is4k, false);
        connect(m_advanced.get(), &SeerrAdvancedRequestController::changed, this, &SeerrCollectionSheetModel::changed);
        // Applied before load() so the saved server, profile and folder are in place when the
        // servers arrive.
        applySavedPreferences(false);
        if (vm->canRequestAdvanced())
            runDetached(m_advanced->load(), lcSeerrCollection, "loading the service servers");
    }
    // Later page changes are only passed on to QML; they don't run selectAll() again, so the
    // user's own choice survives them.
    if (m_collection)
        connect(m_collection, &SeerrCollectionScreenModel::changed, this, &SeerrCollectionSheetModel::changed);
    selectAll();
    emit changed();
}

// The controller exists for users without the advanced right as well, so its presence alone can't
// decide this.
bool SeerrCollectionSheetModel::showsAdvanced() const
{
    const SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    return m_advanced && vm && vm->canRequestAdvanced();
}

bool SeerrCollectionSheetModel::advancedLoading() const { return m_advanced && m_advanced->isLoading(); }

bool SeerrCollectionSheetModel::advancedHasServers() const
{
    return m_advanced && m_advanced->servers() && !m_advanced->servers()->empty();
}

QString SeerrCollectionSheetModel::serverText() const { return m_advanced ? m_advanced->row(u"server").value : QString(); }
QString SeerrCollectionSheetModel::profileText() const { return m_advanced ? m_advanced->row(u"profile").value : QString(); }
QString SeerrCollectionSheetModel::rootFolderText() const
{
    return m_advanced ? m_advanced->row(u"rootFolder").value : QString();
}

QStringList SeerrCollectionSheetModel::advancedOptions(const QString &row) const
{
    QStringList labels;
    if (m_advanced)
        for (const SeerrPickerChoice &choice : m_advanced->row(row).choices)
            labels << choice.label;
    return labels;
}

int SeerrCollectionSheetModel::advancedPosition(const QString &row) const
{
    // Without a controller the row's own default position is used, so QML sees the same value as
    // for a row just constructed.
    return m_advanced ? m_advanced->row(row).position : SeerrPickerRow{}.position;
}

void SeerrCollectionSheetModel::chooseAdvanced(const QString &row, int index)
{
    if (m_advanced)
        m_advanced->choose(row, index);
}

// Loads the saved profile, folder and server of the current quality into the controller. The
// caller must set m_is4k first.
void SeerrCollectionSheetModel::applySavedPreferences(bool resetSelection)
{
    SeerrServices *services = m_collection ? m_collection->services() : nullptr;
    const std::shared_ptr<SeerrPreferences> saved =
        services && services->seerrPreferences ? services->seerrPreferences() : nullptr;
    if (!m_advanced)
        return;
    // Without stored preferences the controller still has to learn the quality, so it gets empty
    // choices instead of no call.
    if (!saved) {
        m_advanced->applySavedPreferences(m_is4k, {}, resetSelection, {}, {});
        return;
    }
    if (m_is4k)
        m_advanced->applySavedPreferences(true, saved->fourKMovieProfileId(), resetSelection,
                                          saved->fourKMovieRootFolderId(), saved->fourKMovieServerId());
    else
        m_advanced->applySavedPreferences(false, saved->hdMovieProfileId(), resetSelection,
                                          saved->hdMovieRootFolderId(), saved->hdMovieServerId());
}

// Computed afresh from the view model for the current quality on each call. Its order also decides
// which films selectAll() keeps under a quota.
QList<qint64> SeerrCollectionSheetModel::requestableIds() const
{
    QList<qint64> ids;
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    if (vm)
        for (const SeerrDiscoverItem &part : vm->state().requestableParts(m_is4k))
            ids << part.id;
    return ids;
}

// No view model, no quota yet and no movie part all end as an empty value, which the cap treats as
// unlimited.
std::optional<SeerrQuotaDetail> SeerrCollectionSheetModel::movieQuota() const
{
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    if (!vm || !vm->state().quota)
        return std::nullopt;
    return vm->state().quota->movie;
}

bool SeerrCollectionSheetModel::show4kToggle() const
{
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    return vm && vm->canRequest4kMovies();
}

int SeerrCollectionSheetModel::requestableCount() const { return int(requestableIds().size()); }

int SeerrCollectionSheetModel::selectionCap() const
{
    return seerr_collection::selectionCap(movieQuota(), requestableCount());
}

// Measured against the cap, not the film count: with 5 requestable films and 2 requests remaining,
// 2 chosen count as all. A cap of 0 gives false, so an empty sheet doesn't look fully selected.
bool SeerrCollectionSheetModel::allSelected() const
{
    const int cap = selectionCap();
    return cap >= 1 && selectedCount() >= cap;
}

void SeerrCollectionSheetModel::selectAll()
{
    // Keeps the first films up to the cap: ids 11, 12, 13 with a cap of 2 give 11, 12.
    m_selected = requestableIds().mid(0, selectionCap());
}

QVariantList SeerrCollectionSheetModel::tiles() const
{
    QVariantList out;
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    if (!vm)
        return out;
    const AppLocalizations l10n = currentAppLocalizations();
    const QList<qint64> requestable = requestableIds();
    // Walks all the visible films, not just the requestable ones, so those already requested or
    // available still appear, with a status.
    for (const SeerrDiscoverItem &part : vm->state().visibleParts()) {
        const bool can = requestable.contains(part.id);
        QString label = collectionTitleOf(part);
        if (const std::optional<QString> year = seerr_discover::yearOf(part))
            label += QStringLiteral(" (") + *year + QLatin1Char(')');
        QString status;
        int tone = 0;
        if (!can) {
            // Read for the quality being requested, so one film can be available in standard
            // quality and still open in 4K. Statuses outside these two pairs leave the label empty
            // and the tone 0.
            const qint64 s = qualityStatus(part, m_is4k);
            if (s == 2 || s == 3) {
                status = l10n.seerrRequestedStatus();
                tone = 1;
            } else if (s == 4 || s == 5) {
                status = l10n.seerrAvailableStatus();
                tone = 2;
            }
        }
        // A film that is no longer requestable shows as unselected, even if its id is still in
        // m_selected.
        out << QVariantMap{{QStringLiteral("id"), part.id},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("requestable"), can},
                           {QStringLiteral("selected"), can && m_selected.contains(part.id)},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("statusTone"), tone}};
    }
    return out;
}

QString SeerrCollectionSheetModel::quotaText() const
{
    const std::optional<SeerrQuotaDetail> quota = movieQuota();
    if (!quota || !quota->limit || *quota->limit == 0)
        return {};
    return currentAppLocalizations().movieQuotaRemaining(int(quota->remaining.value_or(0)), int(*quota->limit));
}

bool SeerrCollectionSheetModel::overQuota() const
{
    return seerr_collection::overQuota(movieQuota(), selectionCap(), selectedCount());
}

bool SeerrCollectionSheetModel::canSubmit() const { return !m_submitting && !m_selected.isEmpty() && !overQuota(); }

QString SeerrCollectionSheetModel::submitLabel() const
{
    return currentAppLocalizations().requestMoviesCount(selectedCount());
}

QString SeerrCollectionSheetModel::progressLabel() const
{
    SeerrCollectionViewModel *vm = m_collection ? m_collection->viewModel() : nullptr;
    // Both flags are needed: m_submitting goes up before the view model reports a run, and its
    // progress counters are read only during one.
    if (!m_submitting || !vm || !vm->state().isRequesting)
        return {};
    return currentAppLocalizations().requestingProgress(vm->state().requestProgressCurrent,
                                                        vm->state().requestProgressTotal);
}

void SeerrCollectionSheetModel::setAllSelected(bool on)
{
    if (on)
        selectAll();
    else
        m_selected.clear();
    emit changed();
}

// Deselecting works at any count, while adding needs room under the cap. With a cap of 2 and 2
// chosen, a third film is ignored and no signal is sent. Ids that aren't requestable are ignored
// too.
void SeerrCollectionSheetModel::toggle(qint64 tmdbId)
{
    if (m_submitting || !requestableIds().contains(tmdbId))
        return;
    if (m_selected.contains(tmdbId))
        m_selected.removeAll(tmdbId);
    else if (selectedCount() < selectionCap())
        m_selected << tmdbId;
    else
        return;
    emit changed();
}

void SeerrCollectionSheetModel::setIs4k(bool on)
{
    if (m_submitting || on == m_is4k)
        return;
    // Must change before the two calls below, since both read it: the saved choices and the
    // requestable films differ by quality. The earlier selection is replaced, not carried over.
    m_is4k = on;
    applySavedPreferences(true);
    selectAll();
    emit changed();
}

void SeerrCollectionSheetModel::submit()
{
    if (m_submitting || m_selected.isEmpty() || !m_collection || !m_collection->viewModel())
        return;
    // Raised before the coroutine starts, so a second press returns early and the toggles are
    // locked from the first moment.
    m_submitting = true;
    emit changed();
    runDetached(run(m_selected), lcSeerrCollection, "requesting a collection");
}

// Takes its own copy of the ids. Everything it needs from the sheet is read before the await,
// because the sheet may be closed and destroyed while the requests run.
QCoro::Task<void> SeerrCollectionSheetModel::run(QList<qint64> ids)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QPointer<SeerrCollectionScreenModel> page = m_collection;
    // Held as a shared pointer so the view model outlives the page until the run has ended.
    const std::shared_ptr<SeerrCollectionViewModel> vm = page ? page->sharedViewModel() : nullptr;
    if (!vm)
        co_return;
    SeerrCollectionViewModel::RequestChoices choices;
    choices.is4k = m_is4k;
    // A profile or server without an effective value stays unset in the choices.
    if (m_advanced) {
        if (const std::optional<qint64> profile = m_advanced->effectiveProfileId())
            choices.profileId = int(*profile);
        if (const std::optional<qint64> server = m_advanced->effectiveServerId())
            choices.serverId = int(*server);
        choices.rootFolder = m_advanced->effectiveRootFolderPath();
    }
    const SeerrCollectionRequestResult result = co_await vm->requestParts(ids, choices);
    // A sheet closed meanwhile shows nothing.
    if (!alive || !page)
        co_return;
    // The sheet is told to close first. What follows uses only locals of this coroutine, so it
    // doesn't depend on the sheet still existing.
    emit closeWanted();
    page->showResult(result);
}

} // namespace tarvo
