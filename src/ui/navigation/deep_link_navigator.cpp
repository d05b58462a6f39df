#include "ui/navigation/deep_link_navigator.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/location_encoding.h"
#include "ui/navigation/navigation_log.h"
#include "util/async/awaited_signal_source.h"

#include <async_support/clock.h>

#include <QPointer>
#include <QUrlQuery>

#include <qcorosignal.h>
#include "server_core/errors.h"

namespace tarvo {

namespace {
constexpr QLatin1StringView kSetupPath("/setup");
} // namespace

namespace deep_link_detail {

// Logging stays out of coroutine bodies (the category macros do not belong in
// a coroutine frame).
void logSwitchFailure(const char *what)
{
    qCWarning(lcNavigation) << "deep link user switch failed:" << what;
}

// Looks at a condition every `intervalMs`, at most `checks` times, then once
// more; done(true) as soon as it holds. The awaiting coroutine owns it.
class PollWaiter : public QObject {
    Q_OBJECT
public:
    PollWaiter(Clock &clock, std::function<bool()> condition, int intervalMs, int checks)
        : m_condition(std::move(condition))
        , m_timer(clock.createTimer())
        , m_interval(intervalMs)
        , m_left(checks)
    {
        QMetaObject::invokeMethod(this, &PollWaiter::check, Qt::QueuedConnection);
    }

signals:
    void done(bool met);

private:
    void check()
    {
        if (m_condition()) {
            finish(true);
            return;
        }
        if (m_left-- <= 0) {
            finish(false);
            return;
        }
        if (!m_timer->isActive())
            m_timer->start(m_interval, true, [this] { check(); });
    }

    void finish(bool met)
    {
        m_timer->stop();
        emit done(met);
    }

    std::function<bool()> m_condition;
    std::unique_ptr<Timer> m_timer;
    std::chrono::milliseconds m_interval;
    int m_left;
};

// done() at the first notification after which the condition holds, or when
// the time runs out. The awaiting coroutine owns it.
class SignalWaiter : public QObject {
    Q_OBJECT
public:
    SignalWaiter(Clock &clock, DeepLinkSessions *sessions, std::function<bool()> condition, int timeoutMs)
        : m_condition(std::move(condition))
    {
        connect(sessions, &DeepLinkSessions::sessionStateChanged, this, [this] {
            if (m_condition())
                finish();
        });
        connect(sessions, &QObject::destroyed, this, &SignalWaiter::finish);
        clock.singleShot(std::chrono::milliseconds(timeoutMs), this, [this] { finish(); });
    }

signals:
    void done();

private:
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        emit done();
    }

    std::function<bool()> m_condition;
    bool m_finished = false;
};

} // namespace deep_link_detail

// Sets the navigator's pin step back to none when a pin sign-in ends.
class DeepLinkNavigator::PinStepReset {
public:
    explicit PinStepReset(DeepLinkNavigator *navigator) : m_navigator(navigator) {}
    ~PinStepReset()
    {
        if (m_navigator)
            m_navigator->m_pinStep = PinStep::None;
    }
    PinStepReset(const PinStepReset &) = delete;
    PinStepReset &operator=(const PinStepReset &) = delete;

private:
    QPointer<DeepLinkNavigator> m_navigator;
};

// One link that arrived before a session existed: it waits for the home page
// of a signed-in user, for its own user switch, or for its time to run out.
// A link the first-run setup turned away waits for the setup to end instead,
// however long the user takes.
class PendingDeepLink : public QObject {
    Q_OBJECT
public:
    enum class Until { session, setupEnds };

    PendingDeepLink(DeepLinkNavigator &navigator, QString location, std::optional<QString> pinnedUserId,
                    Until until = Until::session)
        : QObject(&navigator)
        , m_navigator(navigator)
        , m_location(std::move(location))
        , m_pinned(std::move(pinnedUserId))
    {
        m_routerConnection = connect(&navigator.m_router, &AppRouter::changed, this, [this] {
            if (m_navigator.signedIn() && m_navigator.currentPath() == QLatin1String("/home"))
                finish(true);
        });
        if (until == Until::session)
            navigator.m_clock->singleShot(std::chrono::milliseconds(navigator.m_timings.pendingLifetimeMs), this,
                                          [this] { finish(false); });
    }

    // Only the first call acts.
    void finish(bool navigate)
    {
        if (m_finished)
            return;
        m_finished = true;
        disconnect(m_routerConnection);
        if (navigate) {
            DeepLinkNavigator *navigator = &m_navigator;
            navigator->m_router.frames().afterFrame(navigator, [navigator, location = m_location, pinned = m_pinned] {
                navigator->navigate(location, pinned);
            });
        } else {
            qCInfo(lcNavigation) << "deep link dropped after waiting for a session";
            emit m_navigator.dropped(m_location);
        }
        deleteLater();
    }

    bool isFinished() const { return m_finished; }

private:
    DeepLinkNavigator &m_navigator;
    QString m_location;
    std::optional<QString> m_pinned;
    QMetaObject::Connection m_routerConnection;
    bool m_finished = false;
};

DeepLinkNavigator::DeepLinkNavigator(AppRouter &router, DeepLinkSessions *sessions, std::shared_ptr<Clock> clock,
                                     QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_sessions(sessions)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

std::optional<QString> DeepLinkNavigator::queryValue(const QString &location, const QString &key)
{
    for (const auto &[k, v] : locations::parseQuery(locations::splitLocation(location).query)) {
        if (k == key)
            return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    }
    return std::nullopt;
}

std::optional<QString> DeepLinkNavigator::currentUserId() const
{
    if (!m_sessions)
        return std::nullopt;
    try {
        return m_sessions->currentUserId();
    } catch (...) {
        qCDebug(lcNavigation) << "deep link: no current user:" << failureReason();
        return std::nullopt;
    }
}

bool DeepLinkNavigator::signedIn() const { return currentUserId().has_value(); }

QString DeepLinkNavigator::currentPath() const { return m_router.path(); }

int DeepLinkNavigator::pendingCount() const
{
    int count = 0;
    for (const PendingDeepLink *p : findChildren<PendingDeepLink *>(Qt::FindDirectChildrenOnly))
        count += p->isFinished() ? 0 : 1;
    return count;
}

void DeepLinkNavigator::navigateWhenReady(const QString &location)
{
    const std::optional<QString> pinned = queryValue(location, QStringLiteral("userId"));
    if (signedIn()) {
        navigate(location, pinned);
        return;
    }
    auto *pending = new PendingDeepLink(*this, location, pinned);
    QCoro::connect(pinUserIfRequested(location), pending, [pending](bool signedInNow) {
        if (signedInNow)
            pending->finish(true);
    });
}

DeepLinkNavigator::SwitchPermission DeepLinkNavigator::switchPermission(const QString &userId) const
{
    try {
        // A user behind a PIN, or a device that always asks, is never
        // switched to silently: the link opens for the current user.
        if (m_sessions->alwaysAuthenticate() || m_sessions->pinEnabled(userId))
            return SwitchPermission::Blocked;
        return SwitchPermission::Allowed;
    } catch (...) {
        qCDebug(lcNavigation) << "deep link: the user's sign-in rules are unknown, no switch:" << failureReason();
        return SwitchPermission::Blocked;
    }
}

bool DeepLinkNavigator::kidsModeOn() const
{
    try {
        return m_sessions->kidsMode();
    } catch (...) {
        qCDebug(lcNavigation) << "deep link: kids mode unknown, counted as on:" << failureReason();
        return true; // unknown counts as on: no silent switch
    }
}

std::optional<QString> DeepLinkNavigator::resolveServerIdForUser(const QString &userId,
                                                                 const std::optional<QString> &requested) const
{
    try {
        if (requested && m_sessions->isStoredServer(*requested))
            return requested;
        const QStringList servers = m_sessions->storedServersWithUser(userId);
        if (servers.size() == 1)
            return servers.first();
    } catch (...) {
        qCDebug(lcNavigation).noquote() << "stored servers unreadable for a link:" << failureReason();
    }
    return std::nullopt;
}

QCoro::Task<bool> DeepLinkNavigator::startupSettled()
{
    // A path that cannot be told ("") counts as settled.
    const AwaitedSignalSource<deep_link_detail::PollWaiter> waiter(new deep_link_detail::PollWaiter(
        *m_clock, [this] { return currentPath() != QLatin1String("/"); }, m_timings.settleIntervalMs, m_timings.settleChecks));
    const bool settled = co_await qCoro(waiter.get(), &deep_link_detail::PollWaiter::done);
    co_return settled;
}

QCoro::Task<> DeepLinkNavigator::waitForReadySession()
{
    if (m_sessions->sessionReady())
        co_return;
    const AwaitedSignalSource<deep_link_detail::SignalWaiter> waiter(new deep_link_detail::SignalWaiter(
        *m_clock, m_sessions, [this] { return m_sessions->sessionReady(); }, m_timings.readyWaitMs));
    co_await qCoro(waiter.get(), &deep_link_detail::SignalWaiter::done);
}

QCoro::Task<bool> DeepLinkNavigator::trySwitch(QString serverId, QString userId)
{
    try {
        co_await m_sessions->loadStoredServers();
        const bool switched = co_await m_sessions->switchCurrentSession(serverId, userId);
        co_return switched;
    } catch (const std::exception &e) {
        deep_link_detail::logSwitchFailure(e.what());
    } catch (...) {
        deep_link_detail::logSwitchFailure("unknown error");
    }
    co_return false;
}

// Signs in the user a pending link names, once start-up has settled without
// restoring a session. True when a user is signed in afterwards.
QCoro::Task<bool> DeepLinkNavigator::pinUserIfRequested(QString location)
{
    const std::optional<QString> pinned = queryValue(location, QStringLiteral("userId"));
    if (!pinned || !m_sessions)
        co_return false;
    if (switchPermission(*pinned) == SwitchPermission::Blocked || kidsModeOn())
        co_return false;
    // The step is told while the sign-in runs; leaving, it is none again.
    const PinStepReset reset(this);
    m_pinStep = PinStep::StartupSettle;
    if (!co_await startupSettled())
        co_return false;
    if (signedIn())
        co_return false;
    m_pinStep = PinStep::ReadySession;
    co_await waitForReadySession();
    const std::optional<QString> server =
        resolveServerIdForUser(*pinned, queryValue(location, QStringLiteral("serverId")));
    if (!server)
        co_return false;
    // Kids mode may have been turned on while the start-up settled.
    if (switchPermission(*pinned) == SwitchPermission::Blocked || kidsModeOn())
        co_return false;
    m_pinStep = PinStep::Switch;
    if (!co_await trySwitch(*server, *pinned))
        co_return false;
    co_return signedIn();
}

QCoro::Task<> DeepLinkNavigator::navigate(QString location, std::optional<QString> pinnedUserId)
{
    co_await startupSettled();
    if (pinnedUserId && m_sessions && pinnedUserId != currentUserId())
        co_await switchUserAndNavigate(location, *pinnedUserId);
    else
        goTo(location);
}

QCoro::Task<> DeepLinkNavigator::switchUserAndNavigate(QString location, QString userId)
{
    const std::optional<QString> server =
        resolveServerIdForUser(userId, queryValue(location, QStringLiteral("serverId")));
    if (!server) {
        goTo(location);
        co_return;
    }
    if (switchPermission(userId) == SwitchPermission::Blocked || kidsModeOn()) {
        goTo(location);
        co_return;
    }
    if (!co_await trySwitch(*server, userId)) {
        goTo(location);
        co_return;
    }
    co_await m_router.frames().frameEnd();
    goTo(location);
}

void DeepLinkNavigator::goTo(const QString &location)
{
    m_router.go(location);
    // The first-run setup took the navigation's place: the link is carried
    // out once the setup leaves for home (Done or Skip).
    if (currentPath() == kSetupPath && locations::splitLocation(location).path != kSetupPath) {
        qCInfo(lcNavigation) << "deep link kept until the setup ends";
        new PendingDeepLink(*this, location, std::nullopt, PendingDeepLink::Until::setupEnds);
        emit heldForSetup(location);
        return;
    }
    emit navigated(location);
}

DeepLinkService::DeepLinkService(AppRouter &router, DeepLinkSessions *sessions, std::shared_ptr<Clock> clock,
                                 QObject *parent)
    : QObject(parent)
    , m_navigator(router, sessions, std::move(clock), this)
{
}

std::optional<QString> DeepLinkService::routeForDeepLink(const QUrl &link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme != QLatin1String("velkora") && scheme != QLatin1String("tarvotv"))
        return std::nullopt;
    const QUrlQuery query(link);
    const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    if (id.isEmpty())
        return std::nullopt;
    QStringList parts;
    const QString serverId = query.queryItemValue(QStringLiteral("serverId"), QUrl::FullyDecoded);
    if (!serverId.isEmpty())
        parts << QStringLiteral("serverId=") + locations::queryEncode(serverId);
    const QString userId = query.queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded);
    if (!userId.isEmpty())
        parts << QStringLiteral("userId=") + locations::queryEncode(userId);
    if (link.host().compare(QLatin1String("play"), Qt::CaseInsensitive) == 0)
        parts << QStringLiteral("autoPlay=true");
    // The id is encoded so that a link cannot point the router anywhere but an item page.
    QString location = QStringLiteral("/item/") + locations::componentEncode(id);
    if (!parts.isEmpty())
        location += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return location;
}

void DeepLinkService::startListener()
{
    m_listening = true;
}

void DeepLinkService::dispose()
{
    m_listening = false;
}

void DeepLinkService::handleIncomingLink(const QString &link)
{
    if (!m_listening)
        return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return;
    if (const auto location = routeForDeepLink(url))
        m_navigator.navigateWhenReady(*location);
}

} // namespace tarvo

#include "deep_link_navigator.moc"
