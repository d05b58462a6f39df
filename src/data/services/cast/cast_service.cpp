/*
 * Finds cast targets, starts and controls playback on them, and keeps the state the cast controls
 * show. Discovery merges two sources, the providers' answers and the device events of the native
 * channels, into one list without repeats. playToTarget hands the item to a provider, publishes it
 * as active and begins polling where the provider can report its state. Poll results and native
 * events then meet in the same setters, most of which signal only real changes. Coroutines check
 * after each wait that their object still exists, and often that the same kind is still active,
 * before they touch shared state.
 */
#include "data/services/cast/cast_service.h"

#include "data/services/cast/native_cast_channels.h"
#include "data/services/cast/resilient_event_stream.h"

#include "async_support/clock.h"
#include "async_support/detached_task.h"
#include "server_core/errors.h"

#include <QLoggingCategory>
#include <QMetaEnum>

Q_LOGGING_CATEGORY(lcCast, "tarvotv.cast")

namespace tarvo {

QString castKindName(CastTargetKind kind)
{
    return QString::fromLatin1(QMetaEnum::fromType<CastKinds::Kind>().valueToKey(kind));
}

QString castKindText(CastTargetKind kind) { return QStringLiteral("CastTargetKind.") + castKindName(kind); }

namespace {

QString optionalText(const std::optional<QString> &value) { return value ? *value : QStringLiteral("null"); }
QString optionalNumber(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// Runs once per provider and must report back exactly once, because the discovery counts the
// answers it still waits for. A failing provider therefore counts as answered, with no targets.
QCoro::Task<void> askProvider(QPointer<CastDiscovery> discovery, std::shared_ptr<CastProvider> provider,
                              AggregatedItem item)
{
    QList<CastTarget> targets;
    bool answered = true;
    try {
        targets = co_await provider->discoverTargets(item);
    } catch (...) {
        answered = false;
        qCWarning(lcCast) << "cast discovery of a provider failed:" << failureReason();
    }
    // The discovery may have been destroyed during the wait.
    if (!discovery)
        co_return;
    if (answered)
        for (const CastTarget &target : targets)
            discovery->emitTarget(target);
    discovery->providerAnswered();
}

// Holds the channels by shared pointer, so a stop begun by a discovery's destructor can finish
// after that object is gone. Each channel has its own try block, so a Google Cast failure does not
// keep DLNA from being started or stopped.
QCoro::Task<void> nativeDiscovery(std::shared_ptr<NativeCastChannel> cast, std::shared_ptr<NativeDlnaChannel> dlna,
                                  bool start)
{
    if (cast) {
        try {
            if (start)
                co_await cast->startGoogleCastDiscovery();
            else
                co_await cast->stopGoogleCastDiscovery();
        } catch (...) {
            qCWarning(lcCast) << "Google Cast discovery:" << failureReason();
        }
    }
    if (dlna) {
        try {
            if (start)
                co_await dlna->startDlnaDiscovery();
            else
                co_await dlna->stopDlnaDiscovery();
        } catch (...) {
            qCWarning(lcCast) << "DLNA discovery:" << failureReason();
        }
    }
}

QCoro::Task<void> pollRemote(QPointer<CastService> service, CastTargetKind kind, std::shared_ptr<CastProvider> provider)
{
    // The plain pointer stays valid across the wait because the provider parameter keeps the
    // object alive.
    auto *pollable = dynamic_cast<PollableRemoteState *>(provider.get());
    if (!pollable)
        co_return;
    std::optional<RemotePlaybackSnapshot> snapshot;
    try {
        snapshot = co_await pollable->fetchRemoteSnapshot();
    } catch (...) {
        qCDebug(lcCast) << "the cast target's state could not be read:" << failureReason();
        co_return;
    }
    // An answer that arrives after the user moved to another kind, or stopped, must not overwrite
    // the newer state.
    if (!service || !snapshot || service->activeKind() != kind)
        co_return;
    service->setPlaybackState(snapshot->state);
    service->setPositionTicks(snapshot->positionTicks);
    service->setKnownVolume(snapshot->volume);
}

QCoro::Task<void> refreshVolume(QPointer<CastService> service, CastTargetKind kind)
{
    std::optional<double> volume;
    try {
        volume = co_await service->getVolume(kind);
    } catch (...) {
        // An unreadable volume is published as unknown rather than leaving the previous device's
        // value in place.
        qCDebug(lcCast) << "the cast target's volume could not be read:" << failureReason();
        volume.reset();
    }
    if (service)
        service->setKnownVolume(volume);
}

} // namespace

// ---- CastDiscovery

CastDiscovery::CastDiscovery(CastService *service, AggregatedItem item) : m_service(service), m_item(std::move(item))
{
}

CastDiscovery::~CastDiscovery()
{
    // A discovery that was never started has nothing to stop.
    if (!m_started || !m_service)
        return;
    // A later discovery may have taken this place; only the own entry is cleared.
    if (m_service->m_discovery == this)
        m_service->m_discovery = nullptr;
    runDetached(nativeDiscovery(m_service->m_c.castChannel, m_service->m_c.dlnaChannel, false), lcCast,
                "stopping cast discovery");
}

void CastDiscovery::start()
{
    if (m_started || !m_service)
        return;
    m_started = true;
    CastService &service = *m_service;
    // Registered before the native search begins, because "deviceFound" events are delivered
    // through this pointer.
    service.m_discovery = this;
    runDetached(nativeDiscovery(service.m_c.castChannel, service.m_c.dlnaChannel, true), lcCast,
                "starting cast discovery");
    // Set before any provider is asked, as a provider that answers at once counts this down within
    // the loop.
    m_waiting = int(service.m_c.providers.size());
    // Iterates over a copy, so the loop does not depend on the service's own list while target
    // signals run other code.
    const QList<std::shared_ptr<CastProvider>> providers = service.m_c.providers;
    for (const std::shared_ptr<CastProvider> &provider : providers)
        runDetached(askProvider(QPointer<CastDiscovery>(this), provider, m_item), lcCast, "cast discovery");
    // Without providers nobody would report back, so the end of the search is triggered here. If
    // all have answered already, the extra call does no harm: the checks on m_grace and m_finished
    // keep the end single.
    if (m_waiting == 0)
        providerAnswered();
}

void CastDiscovery::emitTarget(const CastTarget &target)
{
    if (target.id.isEmpty() || m_finished)
        return;
    // The kind is part of the key: the same id under googleCast and dlna makes two targets, while
    // a device reported by both a provider and an event appears once.
    const QString key = castKindName(target.kind) + ':' + target.id;
    if (m_seen.contains(key))
        return;
    m_seen.insert(key);
    m_targets.append(target);
    emit targetFound(target);
}

void CastDiscovery::providerAnswered()
{
    // With two providers the count goes 2, 1, 0 and only the last answer passes. With none it goes
    // from 0 to -1 and passes too.
    if (--m_waiting > 0 || m_finished || m_grace || !m_service)
        return;
    // The native layers announce devices by events; give them time to report.
    const bool native = (m_service->m_c.castChannel && m_service->m_c.castChannel->supported())
                        || (m_service->m_c.dlnaChannel && m_service->m_c.dlnaChannel->supported());
    // The closure runs later, from the event loop or the timer, when the discovery may be gone.
    const QPointer<CastDiscovery> self(this);
    auto end = [self] {
        if (!self || self->m_finished)
            return;
        // Set before the signal, so a target arriving from then on is dropped and a second queued
        // end does nothing.
        self->m_finished = true;
        emit self->finished();
    };
    if (!native) {
        // Queued, so finished is not emitted from within start() and its caller can complete its
        // own set-up first.
        QMetaObject::invokeMethod(this, end, Qt::QueuedConnection);
        return;
    }
    m_grace = m_service->m_c.clock->singleShot(std::chrono::milliseconds(nativeGraceMs), end);
}

// ---- CastService

CastService::CastService(Collaborators c) : m_c(std::move(c))
{
    // Polling and the discovery's grace period both take their timers from this clock.
    if (!m_c.clock)
        m_c.clock = Clock::system();
    if (m_c.castChannel)
        connect(m_c.castChannel.get(), &NativeCastChannel::googleCastEvent, this,
                [this](const QVariantMap &event) { handleNativeEvent(event, QStringLiteral("googleCast"), CastTargetKind::googleCast); });
    if (m_c.dlnaChannel)
        connect(m_c.dlnaChannel.get(), &NativeDlnaChannel::dlnaEvent, this,
                [this](const QVariantMap &event) { handleNativeEvent(event, QStringLiteral("dlna"), CastTargetKind::dlna); });
    if (m_c.airPlayChannel)
        connect(m_c.airPlayChannel.get(), &NativeAirPlayChannel::airPlayEvent, this,
                [this](const QVariantMap &event) { handleNativeEvent(event, QStringLiteral("airPlay"), CastTargetKind::airPlay); });
    // Where a native layer exists its event streams are listened to from now
    // on; their errors are logged and reach no caller.
    for (NativeEventSource *events : {m_c.castChannel ? m_c.castChannel->events() : nullptr,
                                      m_c.dlnaChannel ? m_c.dlnaChannel->events() : nullptr}) {
        if (!events)
            continue;
        // Connected before subscribing, so that an error raised by the subscription itself is
        // logged as well.
        connect(events, &NativeEventSource::failed, this,
                [](const QString &message) { qCWarning(lcCast).noquote() << "native cast event stream:" << message; });
        events->subscribe();
    }
}

CastService::~CastService()
{
    // Flows still waiting on a provider see their ticket end and return without touching the
    // destroyed service.
    m_lifetime.close();
    m_poll.reset();
}

// Ends the polling and cuts off the native events; further calls do nothing. The last published
// state is kept.
void CastService::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    stopRemotePolling();
    for (NativeEventSource *events : {m_c.castChannel ? m_c.castChannel->events() : nullptr,
                                      m_c.dlnaChannel ? m_c.dlnaChannel->events() : nullptr})
        if (events)
            events->unsubscribe();
    for (QObject *channel : {static_cast<QObject *>(m_c.castChannel.get()), static_cast<QObject *>(m_c.dlnaChannel.get()),
                             static_cast<QObject *>(m_c.airPlayChannel.get())})
        if (channel)
            disconnect(channel, nullptr, this, nullptr);
}

void CastService::castDiag(const QString &message, const std::optional<QString> &error) const
{
    // The error flag follows from whether an error text was given.
    if (m_c.diagnostics)
        m_c.diagnostics(QStringLiteral("[Cast] ") + message, error.has_value(), error);
}

// The first match in list order wins, so the order of the providers sets their priority.
std::shared_ptr<CastProvider> CastService::providerForKind(CastTargetKind kind) const
{
    for (const std::shared_ptr<CastProvider> &provider : m_c.providers)
        if (provider->supportedKinds().contains(kind))
            return provider;
    return nullptr;
}

// Skips providers that cannot control playback, so this may pick another provider than
// providerForKind does for the same kind.
std::shared_ptr<CastProvider> CastService::controlProviderForKind(CastTargetKind kind) const
{
    for (const std::shared_ptr<CastProvider> &provider : m_c.providers)
        if (dynamic_cast<CastTransportControls *>(provider.get()) && provider->supportedKinds().contains(kind))
            return provider;
    return nullptr;
}

CastTransportControls &CastService::controlsFor(CastTargetKind kind) const
{
    const std::shared_ptr<CastProvider> provider = controlProviderForKind(kind);
    if (!provider)
        throw UnsupportedOperationError(("No transport controls for cast kind: " + castKindText(kind)).toStdString());
    // The reference outlives the local pointer because m_c.providers still owns the provider.
    return *dynamic_cast<CastTransportControls *>(provider.get());
}

// The caller owns the result. Nothing is searched until start() is called, and destroying the
// object ends the search.
std::unique_ptr<CastDiscovery> CastService::discoverTargetsStreamed(const AggregatedItem &item)
{
    return std::unique_ptr<CastDiscovery>(new CastDiscovery(this, item));
}

QCoro::Task<void> CastService::playToTarget(CastTarget target, CastPlayArguments arguments)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<CastProvider> provider = providerForKind(target.kind);
    if (!provider)
        throw StateError("No cast provider found for target");
    castDiag(QStringLiteral("playToTarget %1 \"%2\" item=%3 audio=%4 subtitle=%5 source=%6")
                 .arg(castKindName(target.kind), target.title, arguments.item.id(),
                      optionalNumber(arguments.audioStreamIndex), optionalNumber(arguments.subtitleStreamIndex),
                      optionalText(arguments.mediaSourceId)));
    // Copied out first, since the arguments are moved into the provider call below.
    const std::optional<qint64> start = arguments.startPositionTicks;
    const AggregatedItem item = arguments.item;
    // If the provider throws, nothing after this runs and the previously active target stays
    // published.
    co_await provider->playToTarget(target, std::move(arguments));
    if (!alive)
        co_return;
    setActiveTarget(target);
    setActiveItem(item);
    setActiveKind(target.kind);
    // State and volume of the new target are unknown until a poll or native event reports them;
    // the position begins at the requested start, or 0.
    setPlaybackState(std::nullopt);
    setPositionTicks(start.value_or(0));
    setKnownVolume(std::nullopt);
    setRemoteError(std::nullopt);
    startRemotePolling(target.kind);
}

// As these are coroutines, the exception for a kind without controls reaches the caller on
// awaiting the task, not at the call.
QCoro::Task<void> CastService::play(CastTargetKind kind) { co_await controlsFor(kind).play(kind); }
QCoro::Task<void> CastService::pause(CastTargetKind kind) { co_await controlsFor(kind).pause(kind); }
QCoro::Task<void> CastService::seek(CastTargetKind kind, qint64 positionTicks)
{
    co_await controlsFor(kind).seek(kind, positionTicks);
}
QCoro::Task<std::optional<double>> CastService::getVolume(CastTargetKind kind)
{
    co_return co_await controlsFor(kind).getVolume(kind);
}
QCoro::Task<void> CastService::setVolume(CastTargetKind kind, double volume)
{
    co_await controlsFor(kind).setVolume(kind, volume);
}

QCoro::Task<void> CastService::stop(CastTargetKind kind)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await controlsFor(kind).stop(kind);
    // The stop command is sent for whichever kind was asked, but the published state is cleared
    // only if that kind is still the active one after the wait.
    if (!alive || m_activeKind != kind)
        co_return;
    stopRemotePolling();
    clearActive();
}

// Leaves the remote error as it is; playToTarget clears it.
void CastService::clearActive()
{
    setActiveKind(std::nullopt);
    setActiveTarget(std::nullopt);
    setActiveItem(std::nullopt);
    setPlaybackState(std::nullopt);
    setPositionTicks(0);
    setKnownVolume(std::nullopt);
}

void CastService::startRemotePolling(CastTargetKind kind)
{
    // Done first, so that the timer of an earlier target ends even when the new kind cannot be
    // polled.
    stopRemotePolling();
    const std::shared_ptr<CastProvider> provider = controlProviderForKind(kind);
    if (!provider || !dynamic_cast<PollableRemoteState *>(provider.get()))
        return;
    // Polls at once, so the controls need not wait a whole interval for their first state.
    pollOnce(kind, provider);
    // Capturing this is sound because the service owns the timer and drops it in its destructor.
    m_poll = m_c.clock->repeating(std::chrono::milliseconds(pollIntervalMs), [this, kind, provider] { pollOnce(kind, provider); });
}

void CastService::stopRemotePolling() { m_poll.reset(); }

void CastService::pollOnce(CastTargetKind kind, std::shared_ptr<CastProvider> provider)
{
    // A "disconnected" event clears the active kind without ending the timer; ticks after that
    // stop here.
    if (m_activeKind != kind)
        return;
    runDetached(pollRemote(QPointer<CastService>(this), kind, std::move(provider)), lcCast, "cast poll");
}

void CastService::handleNativeEvent(const QVariantMap &event, const QString &expectedName, CastTargetKind kind)
{
    // Each channel's handler accepts only events that name its own kind.
    if (m_disposed || event.value(QStringLiteral("kind")).toString() != expectedName)
        return;
    const QString state = event.value(QStringLiteral("state")).toString();
    if (state == u"connected") {
        setActiveKind(kind);
        setPlaybackState(std::nullopt);
        // The volume is asked for only on Google Cast and DLNA, and arrives later through
        // setKnownVolume.
        if (kind == CastTargetKind::googleCast || kind == CastTargetKind::dlna)
            runDetached(refreshVolume(QPointer<CastService>(this), kind), lcCast, "cast volume");
    } else if (state == u"disconnected") {
        // The end of one kind's connection must not clear a session active on another.
        if (m_activeKind == kind)
            clearActive();
    } else if (state == u"playing" || state == u"paused" || state == u"buffering" || state == u"idle") {
        setPlaybackState(state);
        // An event without a position sets 0, which is what an invalid QVariant converts to.
        setPositionTicks(event.value(QStringLiteral("positionTicks")).toLongLong());
    } else if (state == u"error") {
        const QVariant message = event.value(QStringLiteral("message"));
        castDiag(QStringLiteral("receiver error (%1): %2")
                     .arg(expectedName, message.isValid() ? message.toString() : QStringLiteral("unknown")),
                 message.isValid() ? message.toString() : QStringLiteral("unknown"));
        // Every receiver error reaches the diagnostics, but only one from the active kind is shown
        // to the user.
        if (m_activeKind == kind)
            setRemoteError(message.isValid() ? message.toString() : QStringLiteral("Playback failed on the receiver"));
    } else if (state == u"deviceFound") {
        // Devices are passed on only while a discovery is registered; emitTarget drops empty ids,
        // repeats and late arrivals.
        if (m_discovery)
            m_discovery->emitTarget({event.value(QStringLiteral("id")).toString(), kind,
                                     event.value(QStringLiteral("title")).toString(),
                                     event.value(QStringLiteral("subtitle")).toString()});
    }
}

// Like the setters below, stores the value before signalling, so a slot that reads it back sees
// the new one.
void CastService::setActiveKind(std::optional<CastTargetKind> kind)
{
    if (kind == m_activeKind)
        return;
    m_activeKind = kind;
    emit activeKindChanged();
}

void CastService::setActiveTarget(std::optional<CastTarget> target)
{
    if (target == m_activeTarget)
        return;
    m_activeTarget = std::move(target);
    emit activeTargetChanged();
}

// Unlike its neighbours it does not compare, so it signals on every call, also when the same item
// or none is set again.
void CastService::setActiveItem(std::optional<AggregatedItem> item)
{
    m_activeItem = std::move(item);
    emit activeItemChanged();
}

void CastService::setPlaybackState(std::optional<QString> state)
{
    if (state == m_playbackState)
        return;
    m_playbackState = std::move(state);
    emit playbackStateChanged();
}

void CastService::setPositionTicks(qint64 ticks)
{
    if (ticks == m_positionTicks)
        return;
    m_positionTicks = ticks;
    emit positionTicksChanged();
}

// An unknown volume differs from 0.0, so going from muted to unknown is signalled.
void CastService::setKnownVolume(std::optional<double> volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    emit volumeChanged();
}

void CastService::setRemoteError(std::optional<QString> error)
{
    if (error == m_remoteError)
        return;
    m_remoteError = std::move(error);
    emit remoteErrorChanged();
}

} // namespace tarvo
