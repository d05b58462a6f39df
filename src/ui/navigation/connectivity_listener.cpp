#include "ui/navigation/connectivity_listener.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"

#include <qml_singletons/qml_singletons.h>

#include <async_support/clock.h>

#include <QJSEngine>

namespace tarvo {

ConnectivityListener *ConnectivityListener::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<ConnectivityListener>(engine,
                                                 [engine] { return &NavigationSystem::of(engine)->connectivity(); });
}

ConnectivityListener::ConnectivityListener(AppRouter &router, AppEventRelay &relay, HomeRefreshBus &bus,
                                           std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_relay(relay)
    , m_bus(bus)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    qRegisterMetaType<AchievementUnlocks>();
    qRegisterMetaType<ChatThread>();
}

ConnectivityListener::~ConnectivityListener() = default;

// Fixed English texts: they are not catalogue messages.
QString ConnectivityListener::backOnlineText() { return QStringLiteral("Back online. Syncing progress..."); }

QString ConnectivityListener::offlineText() { return QStringLiteral("You are offline."); }

void ConnectivityListener::start()
{
    if (m_started)
        return;
    m_started = true;
    m_connections << connect(&m_relay, &AppEventRelay::syncPlayUserJoined, this,
                             &ConnectivityListener::handleSyncPlayJoined)
                  << connect(&m_relay, &AppEventRelay::syncPlayUserLeft, this, &ConnectivityListener::handleSyncPlayLeft)
                  << connect(&m_relay, &AppEventRelay::syncPlayLibraryAccessDenied, this,
                             &ConnectivityListener::handleAccessDenied)
                  << connect(&m_relay, &AppEventRelay::seerrNotification, this,
                             [this](const QVariantMap &event) {
                                 if (m_hooks.showSeerrNotification)
                                     m_hooks.showSeerrNotification(event);
                             })
                  << connect(&m_relay, &AppEventRelay::serverMessagesChanged, this,
                             &ConnectivityListener::handleServerMessagesChanged)
                  << connect(&m_relay, &AppEventRelay::downloadError, this, &ConnectivityListener::handleDownloadError)
                  << connect(&m_relay, &AppEventRelay::chatMessage, this, &ConnectivityListener::handleChat)
                  << connect(&m_relay, &AppEventRelay::achievementUnlocks, this, &ConnectivityListener::handleUnlocks);
}

void ConnectivityListener::stop()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_pendingNotices.clear();
    m_started = false;
}

bool ConnectivityListener::onPlayerRoute() const { return Destinations::isPlayerRoute(m_router.path()); }

QList<int> ConnectivityListener::pendingNoticeDelays() const
{
    QList<int> delays;
    for (const PendingNotice &notice : m_pendingNotices)
        delays << notice.delayMs;
    return delays;
}

bool ConnectivityListener::canShowNotices() const { return !m_hooks.canShowNotices || m_hooks.canShowNotices(); }

void ConnectivityListener::setOnline(bool online)
{
    const bool changed = m_online && *m_online != online;
    m_online = online;
    if (!changed)
        return;
    m_router.frames().afterFrame(this, [this, online] {
        emit clearSnackBarsRequested();
        emit snackBarRequested(online ? backOnlineText() : offlineText(), kSnackBarMs, false);
    });
}

void ConnectivityListener::setActiveServerReachable(bool reachable)
{
    const bool changed = m_reachable && *m_reachable != reachable;
    m_reachable = reachable;
    if (!changed)
        return;
    HomeRefreshBus *bus = &m_bus;
    m_router.frames().afterFrame(this, [bus] { bus->requestNowOrAfterNavigation(); });
}

void ConnectivityListener::handleApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        if (m_hooks.syncPlayDidEnterBackground)
            m_hooks.syncPlayDidEnterBackground();
        break;
    case Qt::ApplicationActive:
        if (m_hooks.syncPlayDidBecomeActive)
            m_hooks.syncPlayDidBecomeActive();
        if (m_hooks.retroArtworkAppResumed)
            m_hooks.retroArtworkAppResumed();
        if (m_hooks.connectivityAppResumed)
            m_hooks.connectivityAppResumed();
        break;
    case Qt::ApplicationInactive:
        break;
    }
}

void ConnectivityListener::handleSyncPlayJoined(const QString &name)
{
    const QString text = m_hooks.syncPlayUserJoinedGroup ? m_hooks.syncPlayUserJoinedGroup(name)
                                                         : name + QStringLiteral(" joined SyncPlay group");
    emit snackBarRequested(text, kSnackBarMs, false);
}

void ConnectivityListener::handleSyncPlayLeft(const QString &name)
{
    const QString text = m_hooks.syncPlayUserLeftGroup ? m_hooks.syncPlayUserLeftGroup(name)
                                                       : name + QStringLiteral(" left SyncPlay group");
    emit snackBarRequested(text, kSnackBarMs, false);
}

void ConnectivityListener::handleAccessDenied()
{
    emit accessDeniedDialogRequested(
        m_hooks.syncPlayAccessDeniedTitle ? m_hooks.syncPlayAccessDeniedTitle()
                                          : QStringLiteral("SyncPlay access denied"),
        m_hooks.syncPlayAccessDeniedMessage
            ? m_hooks.syncPlayAccessDeniedMessage()
            : QStringLiteral("You do not have access to one or more items in this SyncPlay group. Ask the group "
                             "owner to verify library permissions or choose a different queue."),
        m_hooks.ok ? m_hooks.ok() : QStringLiteral("OK"));
}

void ConnectivityListener::handleDownloadError(const QString &text)
{
    emit snackBarRequested(text, kDownloadErrorMs, true);
}

void ConnectivityListener::handleServerMessagesChanged()
{
    if (!m_hooks.serverMessagesHavePendingPopups || !m_hooks.serverMessagesHavePendingPopups() || !canShowNotices())
        return;
    if (m_hooks.markServerMessagePopupsRead)
        m_hooks.markServerMessagePopupsRead();
    emit serverMessagesDialogRequested();
}

QString ConnectivityListener::iconFor(const QString &name) const
{
    return m_hooks.achievementIcon ? m_hooks.achievementIcon(name) : name.trimmed().toLower();
}

void ConnectivityListener::handleUnlocks(const AchievementUnlocks &unlocks)
{
    if (unlocks.badges.isEmpty())
        return;
    if (unlocks.muteDuringPlayback && onPlayerRoute())
        return;
    if (!canShowNotices())
        return;
    const QString action = QStringLiteral("achievements");
    const auto count = static_cast<int>(unlocks.badges.size());
    if (unlocks.grouped && count > 3) {
        QStringList titles;
        for (int i = 0; i < 3; ++i)
            titles << unlocks.badges.at(i).title;
        const QString more = m_hooks.achievementsUnlockedMore ? m_hooks.achievementsUnlockedMore(count - 3)
                                                              : QStringLiteral("+%1 more").arg(count - 3);
        const AchievementBadge *rarest = &unlocks.badges.first();
        for (const AchievementBadge &badge : unlocks.badges) {
            if (badge.rarityScore > rarest->rarityScore)
                rarest = &badge;
        }
        const QString title = m_hooks.achievementsUnlockedCount
                                  ? m_hooks.achievementsUnlockedCount(count)
                                  : QStringLiteral("%1 achievements unlocked").arg(count);
        emit notificationRequested(title, titles.join(QStringLiteral(", ")) + QLatin1Char(' ') + more,
                                   iconFor(rarest->icon), action, {});
        return;
    }
    const QString title = m_hooks.achievementsUnlockedNotification ? m_hooks.achievementsUnlockedNotification()
                                                                   : QStringLiteral("Achievement unlocked");
    for (int i = 0; i < count; ++i) {
        const AchievementBadge badge = unlocks.badges.at(i);
        auto show = [this, title, action, badge] {
            if (canShowNotices())
                emit notificationRequested(title, badge.title, iconFor(badge.icon), action, {});
        };
        if (i == 0) {
            show();
            continue;
        }
        const int delay = i * m_unlockSpacingMs;
        std::unique_ptr<Timer> timer = m_clock->createTimer();
        Timer *started = timer.get();
        m_pendingNotices.push_back({delay, std::move(timer)});
        started->start(std::chrono::milliseconds(delay), false, [this, started, show] {
            // Dropping the notice ends its timer; the callback may do that.
            std::erase_if(m_pendingNotices, [started](const PendingNotice &notice) { return notice.timer.get() == started; });
            show();
        });
    }
}

void ConnectivityListener::handleChat(const ChatThread &thread)
{
    const bool mute = !m_hooks.muteChatBannersDuringPlayback || m_hooks.muteChatBannersDuringPlayback();
    if (mute && onPlayerRoute())
        return;
    if (!canShowNotices())
        return;
    const QString title = m_hooks.chatNewMessageFrom ? m_hooks.chatNewMessageFrom(thread.otherUserName)
                                                     : QStringLiteral("New message from ") + thread.otherUserName;
    const QString body = thread.lastIsPhoto ? (m_hooks.photoLabel ? m_hooks.photoLabel() : QStringLiteral("Photo"))
                                            : thread.lastMessage;
    emit notificationRequested(title, body, QString(), QStringLiteral("chat"), thread.threadId);
}

} // namespace tarvo
