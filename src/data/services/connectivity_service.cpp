/*
 * Two facts are kept apart here, whether the machine has a network and whether the active server
 * answers a ping; the server counts as usable while both hold. Interface changes, the retry timer,
 * a new client and doubting callers lead to probe(), which gathers requests made during a run into
 * one further run. finishProbe() settles the outcome, then plans a retry or, when the server has
 * come back, starts the replay of offline changes through triggerReplay(). The probe and replay
 * coroutines test a ticket after waiting, because the service may have been destroyed meanwhile.
 */
#include "data/services/connectivity_service.h"
#include <signal_wait/await_signal_once.h>

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include <async_support/time_limit.h>
#include "data/services/sync_service.h"
#include "util/net/server_url.h"

#include "server_core/http_client.h"
#include "server_core/media_server_client.h"
#include "server_core/server_log.h"
#include "server_core/server_transport.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QPointer>
#include <QDeadlineTimer>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// Polling compares whole lists, so order and repeats count: [ethernet, wifi] turning into [wifi,
// ethernet] is reported as a change. A change is noticed up to five seconds late, and one undone
// between two polls goes unreported.
class InterfaceNetworkMonitor : public NetworkMonitor {
public:
    explicit InterfaceNetworkMonitor(Clock &clock)
    {
        m_last = current();
        m_poll = clock.repeating(std::chrono::seconds(5), [this] {
            const QList<ConnectionKind> now = current();
            if (now != m_last) {
                m_last = now;
                emit changed(now);
            }
        });
    }

    QList<ConnectionKind> current() override
    {
        QList<ConnectionKind> kinds;
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            const auto flags = iface.flags();
            // A card that is up but has no address yet is left out, so it cannot make the machine
            // count as online.
            if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
                || !flags.testFlag(QNetworkInterface::IsRunning) || iface.addressEntries().isEmpty())
                continue;
            switch (iface.type()) {
            case QNetworkInterface::Ethernet: kinds.append(ConnectionKind::ethernet); break;
            case QNetworkInterface::Wifi: kinds.append(ConnectionKind::wifi); break;
            case QNetworkInterface::Phonet:
            case QNetworkInterface::Ieee802154:
            case QNetworkInterface::SixLoWPAN: kinds.append(ConnectionKind::mobile); break;
            default: kinds.append(ConnectionKind::other); break;
            }
        }
        // The result is never empty: a machine without a usable interface yields the single entry
        // none.
        if (kinds.isEmpty())
            kinds.append(ConnectionKind::none);
        return kinds;
    }

private:
    std::unique_ptr<Timer> m_poll;
    QList<ConnectionKind> m_last;
};

} // namespace

std::shared_ptr<NetworkMonitor> NetworkMonitor::system()
{
    // Services built without a monitor of their own share this one, and with it a single poll
    // timer.
    static std::shared_ptr<NetworkMonitor> monitor = std::make_shared<InterfaceNetworkMonitor>(*Clock::system());
    return monitor;
}

ConnectivityService::ConnectivityService(std::shared_ptr<NetworkMonitor> monitor, Hooks hooks,
                                         std::shared_ptr<Clock> timers, QObject *parent)
    : QObject(parent), m_monitor(monitor ? std::move(monitor) : NetworkMonitor::system()), m_hooks(std::move(hooks)),
      m_timers(timers ? std::move(timers) : Clock::system())
{
    if (!m_hooks.foregroundOrPlaying)
        m_hooks.foregroundOrPlaying = [] {
            // Inactive counts as foreground too, since the application can be visible without
            // having the focus.
            const auto state = QGuiApplication::applicationState();
            return state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
        };
    m_settle = m_timers->createTimer(TimerAccuracy::precise);
    m_retry = m_timers->createTimer(TimerAccuracy::precise);
    BaseOptions options;
    options.connectTimeout = Milliseconds(5000);
    options.receiveTimeout = Milliseconds(5000);
    options.followRedirects = false;
    m_http = HttpClient::create(options);
    configureServerDio(*m_http);
    m_http->addInterceptor(redirectInterceptor(*m_http));
}

ConnectivityService::~ConnectivityService()
{
    m_lifetime.close();
    dispose();
}

std::shared_ptr<MediaServerClient> ConnectivityService::activeClient() const
{
    return m_hooks.activeClient ? m_hooks.activeClient() : nullptr;
}

void ConnectivityService::initialize()
{
    // The unique connection keeps a second initialize() from handling each change twice.
    connect(m_monitor.get(), &NetworkMonitor::changed, this, &ConnectivityService::onConnectivityChanged,
            Qt::UniqueConnection);
    initialCheck();
}

// Entries of kind none are skipped, and an empty list means offline. [mobile] gives online and
// cellular only; [mobile, wifi] gives online but not cellular only, as one other kind is enough to
// clear it.
void ConnectivityService::readKinds(const QList<ConnectionKind> &kinds)
{
    bool any = false;
    bool allMobile = true;
    for (ConnectionKind k : kinds) {
        if (k == ConnectionKind::none)
            continue;
        any = true;
        allMobile = allMobile && k == ConnectionKind::mobile;
    }
    m_online = any;
    m_cellularOnly = any && allMobile;
}

QCoro::Task<void> ConnectivityService::initialCheck()
{
    m_lastKinds = m_monitor->current();
    readKinds(m_lastKinds);
    if (m_online) {
        co_await probe();
        // m_reachable starts out true, so finishProbe() sees no return of the server in a first
        // successful probe and starts no replay; it has to be asked for here.
        if (m_reachable)
            triggerReplay();
    } else {
        m_reachable = false;
    }
    m_initialized = true;
    emit changed();
}

void ConnectivityService::onConnectivityChanged(const QList<ConnectionKind> &kinds)
{
    if (!m_initialized || kinds == m_lastKinds)
        return;
    m_lastKinds = kinds;
    const bool wasOnline = m_online;
    const bool reachableAtChange = m_reachable;
    readKinds(kinds);
    if (m_online) {
        if (!wasOnline)
            emit changed();
        // Several changes may fall into one settle delay. The values are combined with "and", so a
        // server that was unreachable at one of them still gets its replay: true, then false a
        // second later, leaves false.
        m_reachableAtChange = m_settle->isActive() ? (m_reachableAtChange && reachableAtChange) : reachableAtChange;
        m_settle->stop();
        m_settle->start(kSettleDelay, false, [this] {
            const bool before = m_reachableAtChange;
            QCoro::connect(probe(), this, [this, before] {
                if (m_reachable && !before)
                    triggerReplay();
            });
        });
        return;
    }
    // Without a network a retry is pointless; the next change that brings one back starts a probe
    // through the settle timer.
    m_retry->stop();
    if (wasOnline) {
        m_reachable = false;
        emit changed();
    }
}

QCoro::Task<void> ConnectivityService::probe()
{
    if (!m_probing) {
        co_await runProbes();
        co_return;
    }
    // Callers arriving during the same probe share one promise, so three of them cause one further
    // probe, not three.
    if (!m_probeAgain) {
        m_probeAgain = std::make_shared<QPromise<void>>();
        m_probeAgain->start();
    }
    // Completes when the probe after the running one has finished (or when
    // the service is gone): nothing of this object is touched afterwards.
    QFuture<void> again = m_probeAgain->future();
    co_await again;
}

QCoro::Task<bool> ConnectivityService::confirmUsable(std::chrono::milliseconds limit)
{
    // A usable server is confirmed without a ping, and without a network the answer is an
    // immediate false.
    if (isServerUsable() || !m_online)
        co_return isServerUsable();
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    try {
        co_await withinTimeLimit(m_timers, limit, probe(), "reachability check");
    } catch (const OperationTimeout &) {
        ServerLog::network(QStringLiteral("The server's reachability check ran past its limit"), ServerLogLevel::debug);
    }
    // The state is read after the wait rather than taken from the probe, so a check that ran past
    // its limit answers with what is known by then. The ticket comes first because the members may
    // be gone.
    co_return alive && isServerUsable();
}

// The probe, then one more for as long as callers asked during the last one.
QCoro::Task<void> ConnectivityService::runProbes()
{
    // Say A starts a probe and B asks during its pings. finishProbe() moves B's promise to
    // m_followUp, this loop takes it into waiting, runs the second probe and then finishes it,
    // which resumes B. A returns only after that last round as well.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::shared_ptr<QPromise<void>> waiting; // the callers this round completes
    for (;;) {
        co_await runProbe();
        if (waiting)
            waiting->finish();
        // The promise is finished before this test, as it belongs to the coroutine and its callers
        // must be released even if the service has gone.
        if (!alive)
            co_return;
        waiting = std::exchange(m_followUp, nullptr);
        if (!waiting)
            co_return;
    }
}

QCoro::Task<void> ConnectivityService::runProbe()
{
    auto client = activeClient();
    if (!client) {
        m_probing = false;
        co_return;
    }
    m_probing = true;
    // Remembered from before the pings, because m_reachable can be changed by a lost network while
    // they are under way; finishProbe() judges "came back" and "went away" against this value.
    m_probeWasReachable = m_reachable;
    // Set anew for each probe, since the active client may have changed since the last one.
    m_http->options().baseUrl = client->baseUrl();
    m_http->options().pinnedCertificateSha256 = m_hooks.pinnedCertificate ? m_hooks.pinnedCertificate() : QByteArray();
    // The service may be gone when a ping comes back.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::optional<QString> first = co_await pingOnce(m_http, QStringLiteral("/System/Ping"));
    if (!alive)
        co_return;
    if (!first) {
        finishProbe(true, QString());
        co_return;
    }
    // One failed ping is not enough to call the server unreachable; the second decides, and its
    // error text is the one logged.
    const std::optional<QString> second = co_await pingOnce(m_http, QStringLiteral("/System/Ping"));
    if (alive)
        finishProbe(!second, second.value_or(QString()));
}

// An empty result means the server answered; a text is the reason it did not. Being static and
// holding its own reference to the HTTP client, it needs nothing of the service while it waits.
QCoro::Task<std::optional<QString>> ConnectivityService::pingOnce(std::shared_ptr<HttpClient> http, QString path)
{
    try {
        co_await http->get(path);
        co_return std::nullopt;
    } catch (const HttpClientException &error) {
        if (error.statusCode() == 401)
            co_return std::nullopt; // the server answered
        co_return error.toString();
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

void ConnectivityService::finishProbe(bool reachable, const QString &lastFailure)
{
    const bool wasReachable = m_probeWasReachable;
    // Callers that asked meanwhile get one more probe, decided before any
    // listener runs: to a listener of the signals below, a probe is then
    // still under way.
    m_followUp = std::exchange(m_probeAgain, nullptr);
    m_probing = m_followUp != nullptr;
    m_reachable = reachable;
    if (!reachable && wasReachable)
        ServerLog::network(QStringLiteral("Server marked unreachable, every probe failed"), ServerLogLevel::warning,
                           lastFailure);
    if (reachable) {
        if (!wasReachable)
            ServerLog::network(QStringLiteral("Server reachable again"), ServerLogLevel::debug);
        // The next outage starts again from the shortest delay.
        m_retryAttempt = 0;
        m_retry->stop();
    } else if (m_online) {
        scheduleRetry();
    }
    emit changed();
    emit probeFinished();
    // Whichever probe finds the server back (a retry, the socket's return, a
    // caller's check), what was kept offline is sent now.
    if (reachable && !wasReachable)
        triggerReplay();
}

void ConnectivityService::scheduleRetry()
{
    m_retry->stop();
    // Attempts 0, 1 and 2 give 5, 10 and 20 s; attempt 3 would give 40 s and is cut to 30 s. The
    // bound on the attempt count keeps the shift small: 5000 << 6 is 320000.
    const qint64 delay = std::min<qint64>(kRetryBase.count() << m_retryAttempt, kRetryMax.count());
    m_retry->start(std::chrono::milliseconds(delay), false, [this] {
        if (!m_online || m_reachable)
            return;
        // Raised before the probe, because a failing probe plans the next retry from this count.
        // Failed probes that others asked for restart the timer without lengthening the delay.
        if (m_retryAttempt < kMaxRetryAttempt)
            ++m_retryAttempt;
        QCoro::connect(probe(), this, [] {});
    });
}

void ConnectivityService::triggerReplay()
{
    // Called even in the background; only the replay itself waits for the foreground.
    if (m_hooks.networkRegained)
        m_hooks.networkRegained();
    if (m_hooks.foregroundOrPlaying && !m_hooks.foregroundOrPlaying()) {
        m_replayDeferred = true;
        return;
    }
    startReplay();
}

void ConnectivityService::startReplay()
{
    auto sync = m_hooks.syncService ? m_hooks.syncService() : nullptr;
    auto client = activeClient();
    if (!m_serverId || !sync || !client) {
        ServerLog::network(QStringLiteral("Progress sync skipped: no server client yet"), ServerLogLevel::debug);
        return;
    }
    // A request for the client already being replayed is dropped, while one for another client is
    // remembered and served by endReplay(). The raw pointer serves for comparison alone: the
    // running coroutine holds the client, so its address cannot be reused meanwhile.
    if (m_replayRunning) {
        if (m_replayClient != client.get())
            m_replayAgain = true;
        return;
    }
    m_replayRunning = true;
    m_replayClient = client.get();
    runReplay(client, sync, *m_serverId);
}

QCoro::Task<void> ConnectivityService::runReplay(std::shared_ptr<MediaServerClient> client,
                                                 std::shared_ptr<SyncService> sync, QString serverId)
{
    const FlowTicket alive = m_lifetime.join(this);
    // The steps run one after another, and an exception in one skips those after it. The replay is
    // ended either way, or m_replayRunning would block later ones.
    try {
        co_await sync->syncPendingRatings(client, serverId);
        co_await sync->syncPendingReports(client, serverId);
        co_await sync->syncPlaybackProgress(client, serverId);
        co_await sync->refreshMetadata(client, serverId);
    } catch (const std::exception &error) {
        ServerLog::network(QStringLiteral("Progress sync failed"), ServerLogLevel::warning, QString::fromUtf8(error.what()));
    }
    if (alive)
        endReplay();
}

void ConnectivityService::endReplay()
{
    // Cleared before the signal, so a listener already sees the replay as over. A remembered
    // request then starts with the client and server id current at that time.
    m_replayRunning = false;
    m_replayClient = nullptr;
    emit replayFinished();
    if (m_replayAgain) {
        m_replayAgain = false;
        startReplay();
    }
}

void ConnectivityService::onServerClientReady(const QString &serverId)
{
    m_serverId = serverId;
    if (!m_online)
        return;
    // The replay is asked for even if the server counted as reachable before, a case in which
    // finishProbe() starts none.
    QCoro::connect(probe(), this, [this] {
        if (m_reachable)
            triggerReplay();
    });
}

void ConnectivityService::onAppResumed()
{
    if (!m_replayDeferred)
        return;
    // Cleared first, since triggerReplay() sets it again if the foreground check still answers
    // false.
    m_replayDeferred = false;
    triggerReplay();
}

void ConnectivityService::noteUnanswered(const QString &baseUrl)
{
    if (!m_initialized || m_probing || !isServerUsable())
        return;
    // A late timeout from a server that is no longer the active one must not cast doubt on the
    // current one.
    const std::shared_ptr<MediaServerClient> client = activeClient();
    if (!client || normalizeServerBaseUrl(client->baseUrl()) != normalizeServerBaseUrl(baseUrl))
        return;
    ServerLog::network(QStringLiteral("A request went unanswered, checking the server again"), ServerLogLevel::debug);
    QCoro::connect(recheckNow(), this, [] {});
}

QCoro::Task<void> ConnectivityService::recheckNow()
{
    // Reads the monitor directly instead of waiting for its next poll. Storing the list makes
    // onConnectivityChanged() ignore a later report of the same connections.
    m_lastKinds = m_monitor->current();
    readKinds(m_lastKinds);
    if (m_online) {
        co_await probe();
        co_return;
    }
    m_retry->stop();
    m_reachable = false;
    emit changed();
}

QCoro::Task<bool> ConnectivityService::waitForOnline(std::chrono::milliseconds timeout)
{
    // m_online is true by default, so it means nothing until the initial check has finished.
    if (m_online && m_initialized)
        co_return true;
    const std::shared_ptr<Clock> clock = m_timers;
    // The deadline is fixed once, so signals do not extend the wait: with 5000 ms, a change heard
    // after 1200 ms that leaves the machine offline leaves 3800 ms.
    const qint64 deadline = clock->elapsedMs() + timeout.count();
    while (clock->elapsedMs() < deadline) {
        const std::chrono::milliseconds remaining(std::max<qint64>(1, deadline - clock->elapsedMs()));
        const bool heard = co_await awaitSignalOnce(this, &ConnectivityService::changed, clock.get(), remaining);
        if (!heard)
            break;
        if (m_online)
            co_return true;
    }
    co_return copyOf(m_online);
}

void ConnectivityService::dispose()
{
    disconnect(m_monitor.get(), nullptr, this, nullptr);
    m_settle->stop();
    m_retry->stop();
}

} // namespace tarvo
