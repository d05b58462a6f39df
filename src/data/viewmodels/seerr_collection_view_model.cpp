/*
 * Loads a movie collection or a person's credits from the repository into a state object that is
 * replaced as a whole, and requests a collection's films in sequence. Both loads take a ticket
 * first and test it after awaiting, before they write a result. The collection load settles the
 * user, then fetches the collection, stores both and only then starts the quota read, which needs
 * the user's id. A request run ends in another load, so the films' new statuses come from the
 * service and are not patched in here.
 */
#include "data/viewmodels/seerr_collection_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSeerrCollection, "tarvotv.seerr.collection")

namespace tarvo {

namespace {

constexpr qint64 kSeerrBlocklisted = 6;

bool seerrPartBlocklisted(const SeerrDiscoverItem &part)
{
    // An absent status compares unequal to 6, so a part with a media entry but no status is not
    // blocklisted.
    return part.mediaInfo && part.mediaInfo->status == kSeerrBlocklisted;
}

QString seerrCreditSortTitle(const SeerrDiscoverItem &item)
{
    // A title that is present but empty still wins over the name; only an absent one falls back.
    return item.title ? *item.title : item.name.value_or(QString());
}

// The task's value, or its failure: both of two parallel calls are awaited
// whatever the first one brings.
template <class T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> seerrSettled(QCoro::Task<T> task)
{
    // Exactly one half of the pair is set. Catching everything here keeps a failed first call from
    // ending the caller while the second is still running.
    try {
        T value = co_await std::move(task);
        co_return std::make_pair(std::optional<T>(std::move(value)), std::exception_ptr());
    } catch (...) {
        co_return std::make_pair(std::optional<T>(), std::current_exception());
    }
}

} // namespace

// ---- the collection -------------------------------------------------------------------

std::vector<SeerrDiscoverItem> SeerrCollectionState::visibleParts() const
{
    // Filters a copy: the stored collection keeps its blocklisted parts.
    std::vector<SeerrDiscoverItem> parts = collection ? collection->parts : std::vector<SeerrDiscoverItem>();
    std::erase_if(parts, seerrPartBlocklisted);
    return parts;
}

int SeerrCollectionState::availableCount() const
{
    if (!collection)
        return 0;
    return int(std::count_if(collection->parts.begin(), collection->parts.end(),
                             [](const SeerrDiscoverItem &part) { return part.isAvailable(); }));
}

std::vector<SeerrDiscoverItem> SeerrCollectionState::requestableParts(bool is4k) const
{
    std::vector<SeerrDiscoverItem> parts;
    if (!collection)
        return parts;
    for (const SeerrDiscoverItem &part : collection->parts) {
        if (!part.mediaInfo) {
            parts.push_back(part);
            continue;
        }
        if (seerrPartBlocklisted(part))
            continue;
        // The blocklist test above reads the HD status, so it must come first: a part with status
        // 6 and no 4K status would otherwise default to 1 and pass as requestable in 4K. A part
        // with status 5 and no 4K status is left out for HD but returned for 4K.
        const qint64 status = (is4k ? part.mediaInfo->status4k : part.mediaInfo->status).value_or(1);
        if (status == 1 || status == 7)
            parts.push_back(part);
    }
    return parts;
}

SeerrCollectionViewModel::SeerrCollectionViewModel(std::shared_ptr<SeerrRepository> repository, qint64 collectionId,
                                                   QObject *parent)
    : QObject(parent), SeerrViewState(std::move(repository), "SeerrCollectionViewModel"), m_collectionId(collectionId)
{
}

SeerrCollectionViewModel::~SeerrCollectionViewModel() { dispose(); }

void SeerrCollectionViewModel::dispose() { closeFlows(); }

QCoro::Task<void> SeerrCollectionViewModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    // The repository and id are copied into the coroutine's frame, so they stay valid across the
    // awaits even if the model goes away; members are read again only after a ticket test.
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const qint64 collectionId = m_collectionId;
    {
        // Starts from the present state, so the collection already loaded stays in place during a
        // reload.
        SeerrCollectionState next = m_state;
        next.isLoading = true;
        next.error = nullptr;
        setState(std::move(next));
    }
    std::exception_ptr failure;
    try {
        co_await repository->ensureInitialized();
        if (!ticket)
            co_return;
        // A user found by an earlier load is reused. A failed lookup does not fail the load: the
        // user stays empty, the permission checks answer false and the quota is not read.
        std::optional<SeerrUser> user = m_state.currentUser;
        if (!user) {
            try {
                user = co_await repository->getCurrentUser();
            } catch (const std::exception &) {
                qCDebug(lcSeerrCollection).noquote() << "no request-service user:" << failureReason();
            }
            if (!ticket)
                co_return;
        }
        SeerrCollection collection = co_await repository->getCollectionDetails(collectionId);
        if (!ticket)
            co_return;
        // Built afresh, which also clears the loading flag and the request progress. A quota
        // already read is carried over, and loadQuota() then returns at once.
        SeerrCollectionState next;
        next.collection = std::move(collection);
        next.currentUser = user;
        next.quota = m_state.quota;
        setState(std::move(next));
        runDetached(loadQuota(), lcSeerrCollection, "reading the request quota");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket || !failure)
        co_return;
    qCDebug(lcSeerrCollection).noquote() << "collection failed:" << failureReason(failure);
    // Only the error survives a failure: collection, user and quota are dropped, so the next load
    // looks the user up again.
    SeerrCollectionState failed;
    failed.error = failure;
    setState(std::move(failed));
}

std::function<void()> SeerrCollectionViewModel::loadCallback()
{
    // Two tests are needed: the pointer turns null once the object is destroyed, while a disposed
    // model may still exist.
    return [self = QPointer<SeerrCollectionViewModel>(this)] {
        if (self && !self->m_disposed)
            runDetached(self->load(), lcSeerrCollection, "loading the collection again");
    };
}

QCoro::Task<void> SeerrCollectionViewModel::loadQuota()
{
    if (!m_state.currentUser || m_state.quota)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const qint64 userId = m_state.currentUser->id;
    try {
        SeerrQuota quota = co_await repository->getUserQuota(userId);
        if (!alive)
            co_return;
        // The state is copied after the await, not before, so changes made while the quota was
        // being read are kept.
        SeerrCollectionState next = m_state;
        next.quota = std::move(quota);
        next.error = nullptr;
        setState(std::move(next));
    } catch (const std::exception &) {
        qCDebug(lcSeerrCollection).noquote() << "no request quota:" << failureReason();
    }
}

QCoro::Task<SeerrCollectionRequestResult> SeerrCollectionViewModel::requestParts(QList<qint64> tmdbIds,
                                                                                 RequestChoices choices)
{
    SeerrCollectionRequestResult result;
    result.total = int(tmdbIds.size());
    // A refused second run returns with done at 0 and total at the number of films asked for.
    if (m_state.isRequesting || tmdbIds.isEmpty())
        co_return result;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    {
        SeerrCollectionState next = m_state;
        next.isRequesting = true;
        next.requestProgressCurrent = 0;
        next.requestProgressTotal = result.total;
        next.error = nullptr;
        setState(std::move(next));
    }
    SeerrRequestOptions options;
    options.profileId = choices.profileId;
    options.rootFolder = choices.rootFolder;
    options.serverId = choices.serverId;
    const QString movie = QStringLiteral("movie");
    for (qsizetype i = 0; i < tmdbIds.size(); ++i) {
        {
            SeerrCollectionState next = m_state;
            // Set before the request goes out: the first of three films shows 1 of 3 while nothing
            // is done yet.
            next.requestProgressCurrent = int(i + 1);
            next.error = nullptr;
            setState(std::move(next));
        }
        const qint64 id = tmdbIds.at(i);
        bool stop = false;
        try {
            co_await repository->createRequest(id, movie, choices.is4k, options);
            ++result.done;
        } catch (const SeerrRequestException &refusal) {
            if (refusal.kind() == SeerrRequestErrorKind::duplicate) {
                ++result.done;
            } else {
                // The first kind is kept, yet a later quota refusal still stops the run. With an
                // unknown failure, then a quota refusal, then a third film, the result is done 0,
                // total 3, kind unknown, and the third is never sent.
                if (!result.errorKind)
                    result.errorKind = refusal.kind();
                stop = refusal.kind() == SeerrRequestErrorKind::quotaExceeded;
            }
        } catch (const std::exception &) {
            qCDebug(lcSeerrCollection).noquote() << "a film of the collection was not requested:" << failureReason();
            if (!result.errorKind)
                result.errorKind = SeerrRequestErrorKind::unknown;
        }
        // Tested after success and failure alike; the count so far is returned without touching
        // the model or reloading.
        if (!alive)
            co_return result;
        if (stop)
            break;
    }
    {
        SeerrCollectionState next = m_state;
        next.isRequesting = false;
        next.error = nullptr;
        setState(std::move(next));
    }
    // Runs after a partial or stopped run too. A failed fetch ends up in the state's error, so the
    // result is still returned.
    co_await load();
    co_return result;
}

bool SeerrCollectionViewModel::canRequestMovies() const
{
    return m_state.currentUser &&
           m_state.currentUser->holdsAny({seerr_permission::request, seerr_permission::requestMovies});
}

bool SeerrCollectionViewModel::canRequest4kMovies() const
{
    return m_state.currentUser && m_state.currentUser->canRequest4kMovies();
}

bool SeerrCollectionViewModel::canRequestAdvanced() const
{
    return m_state.currentUser && m_state.currentUser->hasAdvancedRequestPermission();
}

// ---- the person -----------------------------------------------------------------------

std::vector<SeerrDiscoverItem> seerrPersonRow(std::vector<SeerrDiscoverItem> credits)
{
    std::erase_if(credits, [](const SeerrDiscoverItem &item) { return !item.posterPath || seerrPartBlocklisted(item); });
    // Compares UTF-16 code units, so "Zodiac" sorts before "alien". The stable sort keeps entries
    // with equal titles, such as two jobs on one film, in the order received.
    std::stable_sort(credits.begin(), credits.end(), [](const SeerrDiscoverItem &a, const SeerrDiscoverItem &b) {
        return seerrCreditSortTitle(a) < seerrCreditSortTitle(b);
    });
    return credits;
}

SeerrPersonViewModel::SeerrPersonViewModel(std::shared_ptr<SeerrRepository> repository, QObject *parent)
    : QObject(parent), SeerrViewState(std::move(repository), "SeerrPersonViewModel")
{
}

SeerrPersonViewModel::~SeerrPersonViewModel() { dispose(); }

void SeerrPersonViewModel::dispose() { closeFlows(); }

QCoro::Task<void> SeerrPersonViewModel::load(qint64 personId)
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    // Clears the previous person at once, since the new id may be someone else's.
    setState(SeerrPersonState{.isLoading = true});
    SeerrPersonState next;
    try {
        co_await repository->ensureInitialized();
        if (!ticket)
            co_return;
        // Both start before either is awaited.
        auto details = seerrSettled(repository->getPersonDetails(personId));
        auto credits = seerrSettled(repository->getPersonCombinedCredits(personId));
        auto person = co_await std::move(details);
        auto combined = co_await std::move(credits);
        if (!ticket)
            co_return;
        // When both calls failed, the error of the details is the one reported. Past both tests
        // the two values are present, so the credits can be dereferenced.
        if (person.second)
            std::rethrow_exception(person.second);
        if (combined.second)
            std::rethrow_exception(combined.second);
        next.person = std::move(person.first);
        next.cast = seerrPersonRow(std::move(combined.first->cast));
        next.crew = seerrPersonRow(std::move(combined.first->crew));
    } catch (...) {
        // Replaces the whole result, so no half-filled person is shown beside an error.
        next = SeerrPersonState{.error = std::current_exception()};
    }
    if (!ticket)
        co_return;
    setState(std::move(next));
}

} // namespace tarvo
