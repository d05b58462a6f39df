/*
 * Picks one of two artwork sources by the server's capabilities: thumbnail addresses built per
 * game and role, or a manifest whose descriptors become an immutable-by-use snapshot. The factory
 * probes a client, builds the adapter and passes app resumes on to the live ones. The manifest
 * adapter fetches under a gate permit, replaces its snapshot, re-arms its refresh timer and
 * notifies listeners, while priority hints pass through a debounced queue. Adapter state can
 * change during every co_await there, so tickets, permits and flags are checked again before an
 * answer is used.
 */
#include "data/games/retro_artwork_sources.h"

#include "data/games/games_log.h"

#include <async_support/detached_task.h>
#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>
#include <server_core/shared_outcome.h>

#include <QUuid>

#include <algorithm>

namespace tarvo::games {

namespace {

// The NUL between the parts keeps pairs apart: without it, "a" with "bc" and "ab" with "c" would
// share a key.
QString imageKey(const QString &gameId, const QString &role) { return gameId + QChar(0) + role; }

bool isPending(const GameArtworkDescriptor &descriptor) { return descriptor.state == QLatin1String("pending"); }

} // namespace

RetroArtworkProtocol retroArtworkProtocolFor(const GameArtworkCapabilities &capabilities)
{
    // All three are required: version 2 with a manifest but without versioned assets still gets
    // the legacy source.
    return capabilities.protocolVersion >= 2 && capabilities.manifest && capabilities.versionedAssets
               ? RetroArtworkProtocol::manifest
               : RetroArtworkProtocol::legacy;
}

// --- snapshot ---

std::optional<RetroArtworkImageReference> RetroArtworkSystemSnapshot::imageFor(const QString &gameId,
                                                                               const QString &role) const
{
    const auto game = images.constFind(gameId);
    if (game == images.cend())
        return std::nullopt;
    const auto image = game->constFind(role);
    return image == game->cend() ? std::nullopt : std::optional<RetroArtworkImageReference>(*image);
}

// Keeps the caller's order and takes each game once. For ids a, b, a and the role boxart, with
// only a's descriptor pending, the result is one item: a with boxart. Games without a pending role
// are left out entirely.
QList<GameArtworkPriorityItem> RetroArtworkSystemSnapshot::pendingPriorityItems(const QStringList &gameIds,
                                                                                const QStringList &roles) const
{
    QList<GameArtworkPriorityItem> items;
    QSet<QString> seen;
    for (const QString &gameId : gameIds) {
        if (seen.contains(gameId))
            continue;
        seen.insert(gameId);
        const auto found = descriptors.constFind(gameId);
        if (found == descriptors.cend())
            continue;
        QStringList pending;
        for (const QString &role : roles) {
            for (const auto &[name, descriptor] : *found) {
                if (name == role && isPending(descriptor)) {
                    pending << role;
                    break;
                }
            }
        }
        if (!pending.isEmpty())
            items << GameArtworkPriorityItem{gameId, pending};
    }
    return items;
}

// --- the interface's listeners ---

int RetroArtworkDataSource::addSnapshotListener(Listener listener)
{
    m_listeners.emplace_back(++m_nextListener, std::move(listener));
    return m_nextListener;
}

void RetroArtworkDataSource::removeSnapshotListener(int handle)
{
    std::erase_if(m_listeners, [handle](const auto &entry) { return entry.first == handle; });
}

void RetroArtworkDataSource::notifySnapshotListeners()
{
    // A copy, because a listener may add or remove listeners while the loop runs.
    const auto listeners = m_listeners;
    for (const auto &[handle, listener] : listeners)
        listener();
}

void RetroArtworkDataSource::leaveFactory()
{
    if (auto factory = m_factory.lock())
        factory->forget(this);
    // With the link cleared, a second call does nothing.
    m_factory.reset();
}

// --- legacy ---

LegacyArtworkAdapter::LegacyArtworkAdapter(std::shared_ptr<GamesApi> api)
    : m_api(std::move(api))
{
}

QCoro::Task<RetroArtworkSnapshotPtr> LegacyArtworkAdapter::refreshSystem(QString libraryId, QString systemId)
{
    // No request is made: the snapshot only carries the ids, and imageFor needs its libraryId to
    // build addresses. Until the first refresh imageFor therefore answers nothing.
    auto snapshot = std::make_shared<RetroArtworkSystemSnapshot>();
    snapshot->libraryId = libraryId;
    snapshot->systemId = systemId;
    m_snapshot = snapshot;
    co_return snapshot;
}

std::optional<RetroArtworkImageReference> LegacyArtworkAdapter::imageFor(const QString &gameId,
                                                                         const QString &role) const
{
    const QString key = imageKey(gameId, role);
    if (!m_snapshot || m_missing.contains(key) || m_failed.contains(key))
        return std::nullopt;
    return RetroArtworkImageReference{std::nullopt, m_api->thumbUrl(gameId, role, m_snapshot->libraryId)};
}

void LegacyArtworkAdapter::reportImageLoaded(const QString &gameId, const QString &role)
{
    m_failed.remove(imageKey(gameId, role));
}

void LegacyArtworkAdapter::reportImageFailure(const QString &gameId, std::optional<int> status, const QString &role)
{
    const QString key = imageKey(gameId, role);
    // A 404 is remembered until dispose. Any other status, or none at all, counts as a passing
    // failure that a later load or a return to the route clears.
    if (status == 404) {
        m_missing.insert(key);
        m_failed.remove(key);
    } else {
        m_failed.insert(key);
    }
    notifySnapshotListeners();
}

QCoro::Task<void> LegacyArtworkAdapter::submitActiveBandPriority(QStringList, int) { co_return; }

void LegacyArtworkAdapter::onRouteReentered()
{
    m_covered = false;
    if (m_failed.isEmpty())
        return;
    // Only the passing failures are forgotten; images reported as 404 stay hidden.
    m_failed.clear();
    notifySnapshotListeners();
}

void LegacyArtworkAdapter::onAppResumed()
{
    // While covered, the failures wait for the route to be re-entered instead.
    if (!m_covered)
        onRouteReentered();
}

void LegacyArtworkAdapter::dispose()
{
    m_missing.clear();
    m_failed.clear();
    m_snapshot.reset();
    forgetSnapshotListeners();
    leaveFactory();
}

// --- manifest ---

struct ManifestArtworkAdapter::PriorityEntry {
    QStringList gameIds;
    std::shared_ptr<SharedOutcome<bool>> done = std::make_shared<SharedOutcome<bool>>();
    // Can be reached twice for one entry: clearPriorityQueue completes the entry being sent, and
    // drainPriority completes it again when its request returns.
    void complete()
    {
        if (!done->isDone())
            done->setValue(true);
    }
};

// Each adapter makes its own request keys, so cancelling by key does not reach another adapter on
// the same API. Manifest and hints have separate keys because clearPriorityQueue must leave a
// running manifest request alone. The timers are created from m_clock, which therefore has to be
// declared before them.
ManifestArtworkAdapter::ManifestArtworkAdapter(std::shared_ptr<RetroArtworkActivityGate> gate,
                                               std::shared_ptr<GamesApi> api, QString serverIdentity,
                                               bool priorityHints, std::shared_ptr<RetroArtworkTransport> transport,
                                               std::shared_ptr<Clock> clock)
    : m_gate(std::move(gate))
    , m_api(std::move(api))
    , m_serverIdentity(std::move(serverIdentity))
    , m_priorityHints(priorityHints)
    , m_transport(std::move(transport))
    , m_clock(std::move(clock))
    , m_manifestKey(QStringLiteral("retro-manifest-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_priorityKey(QStringLiteral("retro-priority-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_refreshTimer(m_clock->createTimer())
    , m_drainTimer(m_clock->createTimer())
{
}

std::shared_ptr<ManifestArtworkAdapter> ManifestArtworkAdapter::create(
    std::shared_ptr<RetroArtworkActivityGate> gate, std::shared_ptr<GamesApi> api, QString serverIdentity,
    bool priorityHints, std::shared_ptr<RetroArtworkTransport> transport, std::shared_ptr<Clock> clock)
{
    std::shared_ptr<ManifestArtworkAdapter> adapter(new ManifestArtworkAdapter(
        std::move(gate), std::move(api), std::move(serverIdentity), priorityHints, std::move(transport), std::move(clock)));
    // Registered here rather than in the constructor, where no shared_ptr owns the object yet. The
    // adapter owns the gate, so a strong reference in the gate's listener would be a cycle that
    // keeps both alive.
    std::weak_ptr<ManifestArtworkAdapter> weak = adapter;
    adapter->m_gateListener = adapter->m_gate->addListener([weak] {
        if (auto self = weak.lock())
            self->onActivityChanged();
    });
    return adapter;
}

ManifestArtworkAdapter::~ManifestArtworkAdapter()
{
    // dispose() sets the handle to -1 after removing the listener itself.
    if (m_gateListener >= 0)
        m_gate->removeListener(m_gateListener);
}

bool ManifestArtworkAdapter::idle() const { return m_disposed || m_covered || !m_gate->isOpen(); }

// Never answers null: the held snapshot when it is for the same system, otherwise an empty one
// without a generation.
RetroArtworkSnapshotPtr ManifestArtworkAdapter::fallback(const QString &libraryId, const QString &systemId) const
{
    if (m_snapshot && m_snapshot->libraryId == libraryId && m_snapshot->systemId == systemId)
        return m_snapshot;
    auto empty = std::make_shared<RetroArtworkSystemSnapshot>();
    empty->libraryId = libraryId;
    empty->systemId = systemId;
    return empty;
}

QCoro::Task<RetroArtworkSnapshotPtr> ManifestArtworkAdapter::refreshSystem(QString libraryId, QString systemId)
{
    // Keeps the adapter alive across the co_await even if its owner lets go meanwhile.
    auto self = shared_from_this();
    if (idle())
        co_return fallback(libraryId, systemId);
    auto permit = m_gate->tryAcquire();
    if (!permit)
        co_return fallback(libraryId, systemId);
    // stopRequests and dispose cancel this flow, which makes an answer that arrives afterwards
    // stale.
    const FlowTicket ticket = m_manifestFlow.start();
    std::optional<QString> known;
    // The known generation is sent only for the same library and system, so an answer without a
    // manifest can mean that the held snapshot still applies.
    if (m_snapshot && m_snapshot->libraryId == libraryId && m_snapshot->systemId == systemId)
        known = m_snapshot->generation;
    std::optional<GameArtworkManifest> manifest;
    std::exception_ptr failure;
    try {
        auto api = m_api;
        manifest = co_await api->getArtworkManifest(libraryId, m_manifestKey, known, systemId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The permit's signal is checked besides isOpen() because the gate may have closed and opened
    // again during the request: it is open now, yet the permit stays cancelled.
    const bool current = !m_disposed && !permit->signal()->isCancelled() && m_gate->isOpen() && ticket.valid();
    if (failure) {
        // An error reaches the caller only if the request still counted. One that follows a
        // cancellation or a covered route turns into the fallback.
        const bool matters = current && !m_covered;
        permit->dispose();
        if (matters)
            std::rethrow_exception(failure);
        co_return fallback(libraryId, systemId);
    }
    if (!current) {
        permit->dispose();
        co_return fallback(libraryId, systemId);
    }
    if (manifest) {
        RetroArtworkSnapshotPtr next = mapManifest(libraryId, systemId, *manifest);
        // Queued hints belong to the generation they were made for, so a new one drops them and
        // releases their waiters.
        if (!m_snapshot || next->generation != m_snapshot->generation)
            clearPriorityQueue();
        m_snapshot = next;
        // Before the notification, so that listeners calling imageFor see the new images rather
        // than old failures.
        clearImageRetryState();
        notifySnapshotListeners();
    } else if (!m_snapshot || m_snapshot->libraryId != libraryId || m_snapshot->systemId != systemId) {
        // No manifest and no snapshot for this system: hold an empty one, so that the next lines
        // have something to work with.
        m_snapshot = fallback(libraryId, systemId);
    }
    // Also after an answer without a manifest: the timer fires once per start, so the held
    // snapshot's delays have to arm it again.
    scheduleManifestRefresh(m_snapshot);
    permit->dispose();
    // A copy: QCoro moves from an lvalue given to co_return.
    co_return RetroArtworkSnapshotPtr(m_snapshot);
}

RetroArtworkSnapshotPtr ManifestArtworkAdapter::mapManifest(const QString &libraryId, const QString &systemId,
                                                            const GameArtworkManifest &manifest)
{
    auto snapshot = std::make_shared<RetroArtworkSystemSnapshot>();
    snapshot->libraryId = libraryId;
    snapshot->systemId = systemId;
    // An empty generation is kept as none, and without one submitActiveBandPriority sends no
    // hints.
    if (!manifest.generation.isEmpty())
        snapshot->generation = manifest.generation;
    for (const GameArtworkManifestEntry &entry : manifest.entries) {
        if (entry.gameId.isEmpty())
            continue;
        // Stored even when no image source comes of it: pending states and refresh delays are read
        // from the descriptors.
        snapshot->descriptors.insert(entry.gameId, entry.artwork);
        for (const auto &[role, descriptor] : entry.artwork) {
            std::optional<RetroArtworkSource> source;
            // Caught per descriptor, so one malformed url costs one image and not the whole
            // manifest.
            try {
                source = RetroArtworkSource::fromDescriptor(descriptor, entry.gameId, libraryId, role, m_serverIdentity);
            } catch (const std::exception &error) {
                qCDebug(lcGames) << "an artwork descriptor has a malformed url:" << error.what();
            }
            if (!source)
                continue;
            // The transport has each source before refreshSystem publishes the snapshot that
            // refers to it.
            m_transport->adoptSource(*source);
            snapshot->images[entry.gameId].insert(role, RetroArtworkImageReference{source, std::nullopt});
        }
    }
    return snapshot;
}

// Uses the shortest positive delay among all descriptors, so 120 and 30 give a refresh in 30 s,
// and a lone 2 is raised to 5 s. Zero and negative delays are ignored.
void ManifestArtworkAdapter::scheduleManifestRefresh(const RetroArtworkSnapshotPtr &snapshot)
{
    // Stopped before looking for delays, so a snapshot without any leaves no older timer running.
    m_refreshTimer->stop();
    std::optional<qint64> shortest;
    for (const auto &roles : snapshot->descriptors) {
        for (const auto &[role, descriptor] : roles) {
            for (const auto &delay : {descriptor.retryAfterSeconds, descriptor.refreshAfterSeconds}) {
                if (delay && *delay > 0)
                    shortest = std::min(shortest.value_or(*delay), *delay);
            }
        }
    }
    if (!shortest)
        return;
    // Never sooner than 5 s, whatever the server's hints.
    const auto delay = std::max<std::chrono::milliseconds>(std::chrono::seconds(*shortest), kShortestRefresh);
    std::weak_ptr<ManifestArtworkAdapter> weak = weak_from_this();
    const QString libraryId = snapshot->libraryId;
    const QString systemId = snapshot->systemId;
    m_refreshTimer->start(delay, false, [weak, libraryId, systemId] {
        auto self = weak.lock();
        if (self && !self->idle())
            self->refreshUnawaited(libraryId, systemId);
    });
}

void ManifestArtworkAdapter::refreshUnawaited(const QString &libraryId, const QString &systemId)
{
    // The lambda captures nothing on purpose: a coroutine copies its parameters into its frame,
    // whereas captures would stay in the lambda object, which is gone once this function returns.
    auto refresh = [](std::shared_ptr<ManifestArtworkAdapter> self, QString library, QString system) -> QCoro::Task<void> {
        co_await self->refreshSystem(library, system);
    };
    runDetached(refresh(shared_from_this(), libraryId, systemId), lcGames, "refreshing a system's artwork manifest");
}

// Merges several triggers, such as the gate opening and the route returning, into one refresh. The
// system is read from m_snapshot at the tick, not when scheduling.
void ManifestArtworkAdapter::scheduleResumeRefresh()
{
    if (m_resumeScheduled || m_disposed || m_covered || !m_snapshot)
        return;
    m_resumeScheduled = true;
    std::weak_ptr<ManifestArtworkAdapter> weak = weak_from_this();
    m_resumeTimer = m_clock->singleShot(std::chrono::milliseconds(0), [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Reset before the idle check, so that a tick which does nothing still lets the next
        // trigger schedule again.
        self->m_resumeScheduled = false;
        if (!self->idle() && self->m_snapshot)
            self->refreshUnawaited(self->m_snapshot->libraryId, self->m_snapshot->systemId);
    });
}

void ManifestArtworkAdapter::stopRequests()
{
    // The flow is cancelled before the request, so a failure caused by that cancellation finds its
    // ticket invalid and is not thrown at the caller.
    m_manifestFlow.cancel();
    m_refreshTimer->stop();
    clearPriorityQueue();
    m_api->cancelArtworkRequests(m_manifestKey);
}

// May run several times with the gate closed, once for each blocker change; stopRequests can be
// repeated.
void ManifestArtworkAdapter::onActivityChanged()
{
    if (m_disposed)
        return;
    if (!m_gate->isOpen())
        stopRequests();
    else if (!m_covered)
        scheduleResumeRefresh();
}

void ManifestArtworkAdapter::onRouteCovered()
{
    if (m_disposed || m_covered)
        return;
    m_covered = true;
    stopRequests();
    // The images these timers would have retried stay marked as failed until onRouteReentered
    // clears them.
    m_retryTimers.clear();
}

void ManifestArtworkAdapter::onRouteReentered()
{
    m_covered = false;
    // Read before the state is cleared; listeners hear of the return only if some image becomes
    // available again.
    const bool anyFailed = !m_failedImages.isEmpty();
    clearImageRetryState();
    if (anyFailed)
        notifySnapshotListeners();
    if (m_gate->isOpen())
        scheduleResumeRefresh();
}

void ManifestArtworkAdapter::onAppResumed()
{
    if (!m_covered)
        onRouteReentered();
}

std::optional<RetroArtworkImageReference> ManifestArtworkAdapter::imageFor(const QString &gameId,
                                                                           const QString &role) const
{
    // A failed image is hidden here although the snapshot still lists it, which keeps the snapshot
    // itself unchanged.
    if (m_failedImages.contains(imageKey(gameId, role)) || !m_snapshot)
        return std::nullopt;
    return m_snapshot->imageFor(gameId, role);
}

void ManifestArtworkAdapter::reportImageLoaded(const QString &gameId, const QString &role)
{
    // Without this, a later failure of the same image would count as the second and get no delayed
    // retry.
    m_failureCounts.remove(imageKey(gameId, role));
}

// The first failure hides the image and shows it again after kImageRetryDelay. The count survives
// that tick, so a second failure takes the path at the end and the image stays hidden until a new
// manifest arrives or the route is re-entered. The HTTP status plays no part.
void ManifestArtworkAdapter::reportImageFailure(const QString &gameId, std::optional<int>, const QString &role)
{
    if (m_disposed || m_covered)
        return;
    const QString key = imageKey(gameId, role);
    // Listeners are told only when the image goes from shown to hidden, not for repeated reports.
    const bool fresh = !m_failedImages.contains(key);
    m_failedImages.insert(key);
    if (!m_failureCounts.contains(key)) {
        m_failureCounts.insert(key, 1);
        if (fresh)
            notifySnapshotListeners();
        std::weak_ptr<ManifestArtworkAdapter> weak = weak_from_this();
        auto timer = m_clock->createTimer();
        timer->start(kImageRetryDelay, false, [weak, key] {
            auto self = weak.lock();
            if (!self)
                return;
            // A timer's callback may destroy its timer.
            self->m_retryTimers.erase(key);
            if (self->m_disposed || self->m_covered)
                return;
            self->m_failedImages.remove(key);
            self->notifySnapshotListeners();
        });
        m_retryTimers[key] = std::move(timer);
        return;
    }
    // A second report that arrives before the tick ends the waiting retry as well.
    m_retryTimers.erase(key);
    if (fresh)
        notifySnapshotListeners();
}

void ManifestArtworkAdapter::clearImageRetryState()
{
    m_failureCounts.clear();
    m_failedImages.clear();
    m_retryTimers.clear();
}

QCoro::Task<void> ManifestArtworkAdapter::submitActiveBandPriority(QStringList gameIds, int band)
{
    auto self = shared_from_this();
    if (m_disposed || m_covered || !m_priorityHints || !m_gate->isOpen() || !m_snapshot || !m_snapshot->generation)
        co_return;
    // Hints for another band are out of date: they are dropped and their waiters released. Calls
    // for the same band queue up behind each other.
    if (m_lastBand != band) {
        m_lastBand = band;
        clearPriorityQueue();
    }
    auto entry = std::make_shared<PriorityEntry>();
    entry->gameIds = gameIds;
    m_priorityQueue.push_back(entry);
    schedulePriorityDrain();
    // Resumes when the entry was sent, failed, was skipped or was dropped; the value does not tell
    // which.
    co_await SharedOutcome<bool>::wait(entry->done);
}

void ManifestArtworkAdapter::schedulePriorityDrain()
{
    // A timer already running is not restarted, so the wait counts from the first hint and steady
    // submissions cannot postpone it. While a drain runs, that drain schedules the next one.
    if (m_draining || m_drainTimer->isActive() || m_priorityQueue.empty())
        return;
    // Ties the drain to the current queue: clearPriorityQueue cancels the flow, and a drain
    // holding the older ticket stops.
    const FlowTicket ticket = m_priorityFlow.join();
    std::weak_ptr<ManifestArtworkAdapter> weak = weak_from_this();
    m_drainTimer->start(kPriorityDebounce, false, [weak, ticket] {
        if (auto self = weak.lock())
            runDetached(self->drainPriority(ticket), lcGames, "sending artwork priority hints");
    });
}

QCoro::Task<void> ManifestArtworkAdapter::drainPriority(FlowTicket ticket)
{
    auto self = shared_from_this();
    if (m_draining)
        co_return;
    m_draining = true;
    while (!idle() && ticket.valid() && !m_priorityQueue.empty()) {
        auto entry = m_priorityQueue.front();
        // Taken out before the co_await, because clearPriorityQueue may replace the whole queue
        // during it.
        m_priorityQueue.erase(m_priorityQueue.begin());
        // Lets clearPriorityQueue release this entry's waiter at once instead of after the
        // request.
        m_currentPriority = entry;
        const QStringList roles{QStringLiteral("boxart")};
        co_await submitPriority(ticket, entry->gameIds, roles);
        // Already empty if the queue was cleared during the request.
        if (m_currentPriority == entry)
            m_currentPriority.reset();
        entry->complete();
    }
    m_draining = false;
    // Needed for hints queued during the drain. If a band change cleared the queue, this drain's
    // ticket is invalid and the loop ends with the new band's entry still waiting; its own
    // scheduling attempt was turned away because m_draining was set.
    schedulePriorityDrain();
}

QCoro::Task<void> ManifestArtworkAdapter::submitPriority(FlowTicket ticket, QStringList gameIds, QStringList roles)
{
    if (idle() || !ticket.valid() || !m_snapshot || !m_snapshot->generation)
        co_return;
    // Worked out when sending rather than when queueing, so images that a newer manifest no longer
    // lists as pending are left out.
    const QList<GameArtworkPriorityItem> items = m_snapshot->pendingPriorityItems(gameIds, roles);
    if (items.isEmpty())
        co_return;
    auto permit = m_gate->tryAcquire();
    if (!permit)
        co_return;
    GameArtworkPriorityRequest request{m_snapshot->systemId, *m_snapshot->generation, items};
    try {
        auto api = m_api;
        co_await api->submitArtworkPriority(m_snapshot->libraryId, std::move(request), m_priorityKey);
    } catch (const std::exception &error) {
        // Priority hints are advice: a failed one is not retried.
        qCDebug(lcGames) << "an artwork priority hint failed:" << error.what();
    }
    permit->dispose();
}

// Stops the flow and the timer and takes the entries out before completing any of them. A waiter
// that resumes and submits again then adds to a fresh queue and not to the one being walked.
void ManifestArtworkAdapter::clearPriorityQueue()
{
    m_priorityFlow.cancel();
    m_drainTimer->stop();
    const auto queued = std::exchange(m_priorityQueue, {});
    for (const auto &entry : queued)
        entry->complete();
    if (auto current = std::exchange(m_currentPriority, nullptr))
        current->complete();
    m_api->cancelArtworkRequests(m_priorityKey);
}

void ManifestArtworkAdapter::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that anything resumed by the steps below finds idle() true. A resume tick
    // still waiting ends the same way.
    m_disposed = true;
    m_manifestFlow.cancel();
    m_refreshTimer->stop();
    clearPriorityQueue();
    m_api->cancelArtworkRequests(m_manifestKey);
    if (m_gateListener >= 0)
        m_gate->removeListener(m_gateListener);
    // Tells the destructor that the listener is already removed.
    m_gateListener = -1;
    forgetSnapshotListeners();
    clearImageRetryState();
    leaveFactory();
}

// --- factory ---

struct RetroArtworkDataSourceFactory::CapabilityEntry {
    // Weak, so that remembering an answer does not keep the client alive.
    std::weak_ptr<MediaServerClient> client;
    QString identity; // compared only, never shown or logged
    // Shared by callers that ask while the probe is still running.
    std::shared_ptr<SharedOutcome<GameArtworkCapabilities>> answer;
};

RetroArtworkDataSourceFactory::RetroArtworkDataSourceFactory(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock))
{
}

std::shared_ptr<RetroArtworkDataSourceFactory> RetroArtworkDataSourceFactory::create(std::shared_ptr<Clock> clock)
{
    return std::shared_ptr<RetroArtworkDataSourceFactory>(new RetroArtworkDataSourceFactory(std::move(clock)));
}

// Probes once per client and identity. A changed address, user or token on the same client makes
// the identity differ and leads to a new probe, which replaces the older entry.
QCoro::Task<GameArtworkCapabilities> RetroArtworkDataSourceFactory::capabilitiesFor(
    std::shared_ptr<MediaServerClient> client)
{
    const QString identity = client->baseUrl() + QChar(0) + client->userId().value_or(QString()) + QChar(0) +
                             client->accessToken().value_or(QString());
    // Clients that no longer exist are dropped first, so the list does not grow with them.
    std::erase_if(m_capabilities, [](const auto &entry) { return entry->client.expired(); });
    for (const auto &entry : m_capabilities) {
        if (entry->client.lock() == client && entry->identity == identity)
            co_return co_await SharedOutcome<GameArtworkCapabilities>::wait(entry->answer);
    }
    std::erase_if(m_capabilities, [&client](const auto &entry) { return entry->client.lock() == client; });
    auto entry = std::make_shared<CapabilityEntry>();
    entry->client = client;
    entry->identity = identity;
    entry->answer = std::make_shared<SharedOutcome<GameArtworkCapabilities>>();
    // Listed before the co_await, so that a second caller finds the entry and waits instead of
    // probing too.
    m_capabilities.push_back(entry);
    ++m_probes;
    auto answer = entry->answer;
    GameArtworkCapabilities capabilities;
    // A failed probe is answered with default capabilities, which releases the waiters. That
    // answer is kept like any other, so the same client and identity are not probed again while
    // the entry remains.
    try {
        capabilities = (co_await client->gamesApi().getArtworkCapabilities()).value_or(GameArtworkCapabilities{});
    } catch (const std::exception &error) {
        qCDebug(lcGames) << "the artwork capabilities could not be read; thumbnails at fixed addresses then:"
                         << error.what();
    }
    answer->setValue(capabilities);
    co_return capabilities;
}

QCoro::Task<std::shared_ptr<RetroArtworkDataSource>> RetroArtworkDataSourceFactory::create(
    std::shared_ptr<RetroArtworkActivityGate> gate, std::shared_ptr<MediaServerClient> client,
    std::shared_ptr<RetroArtworkTransport> transport)
{
    auto self = shared_from_this();
    if (!client)
        co_return std::shared_ptr<RetroArtworkDataSource>();
    const GameArtworkCapabilities capabilities = co_await capabilitiesFor(client);
    // Shares ownership of the client but points at its GamesApi, so an adapter holding the API
    // keeps the whole client alive.
    std::shared_ptr<GamesApi> api(client, &client->gamesApi());
    std::shared_ptr<RetroArtworkDataSource> source;
    if (retroArtworkProtocolFor(capabilities) == RetroArtworkProtocol::manifest) {
        source = ManifestArtworkAdapter::create(std::move(gate), api,
                                                normalizeRetroArtworkServerIdentity(client->baseUrl()),
                                                capabilities.priorityHints, std::move(transport), m_clock);
    } else {
        source = std::make_shared<LegacyArtworkAdapter>(api);
    }
    // Linked after construction and before the source is handed out, so that its dispose can take
    // it off the active list.
    source->m_factory = weak_from_this();
    m_active.push_back(source);
    co_return source;
}

// Compares the address only and clears out expired sources on the same pass.
void RetroArtworkDataSourceFactory::forget(RetroArtworkDataSource *source)
{
    std::erase_if(m_active, [source](const auto &held) {
        auto locked = held.lock();
        return !locked || locked.get() == source;
    });
}

void RetroArtworkDataSourceFactory::notifyAppResumed()
{
    // A copy, because a source disposed during its resume calls forget, which edits m_active.
    const auto active = m_active;
    for (const auto &held : active) {
        if (auto source = held.lock())
            source->onAppResumed();
    }
}

} // namespace tarvo::games
