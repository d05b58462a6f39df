/*
 * Turns app-wide events into requests for snack bars, dialogs and notifications, which it emits as
 * signals for the UI to show. Between start() and stop() it listens to the relay's signals;
 * connectivity, server reachability and the application state come in through direct calls that do
 * not depend on start(). Notices pass through checks on the optional services object and, for
 * unlocks and chat, on whether the player route is showing. Delayed unlock notices wait in a list
 * that owns their timers, and stop() empties it.
 */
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
    , m_texts(std::make_shared<const ConnectivityNoticeTexts>())
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    // Registers the relay's payload types at run time, so that signals carrying them can also
    // cross queued connections.
    qRegisterMetaType<AchievementUnlocks>();
    qRegisterMetaType<ChatThread>();
}

QString ConnectivityNoticeTexts::syncPlayUserJoinedGroup(const QString &name) const
{
    return name + QStringLiteral(" joined SyncPlay group");
}

QString ConnectivityNoticeTexts::syncPlayUserLeftGroup(const QString &user) const
{
    return user + QStringLiteral(" left SyncPlay group");
}

QString ConnectivityNoticeTexts::syncPlayAccessDeniedTitle() const { return QStringLiteral("SyncPlay access denied"); }

QString ConnectivityNoticeTexts::syncPlayAccessDeniedMessage() const
{
    return QStringLiteral("You do not have access to one or more items in this SyncPlay group. Ask the group "
                          "owner to verify library permissions or choose a different queue.");
}

QString ConnectivityNoticeTexts::ok() const { return QStringLiteral("OK"); }

QString ConnectivityNoticeTexts::achievementsUnlockedCount(int count) const
{
    return QStringLiteral("%1 achievements unlocked").arg(count);
}

QString ConnectivityNoticeTexts::achievementsUnlockedMore(int count) const
{
    return QStringLiteral("+%1 more").arg(count);
}

QString ConnectivityNoticeTexts::achievementsUnlockedNotification() const
{
    return QStringLiteral("Achievement unlocked");
}

QString ConnectivityNoticeTexts::chatNewMessageFrom(const QString &name) const
{
    return QStringLiteral("New message from ") + name;
}

QString ConnectivityNoticeTexts::photoLabel() const { return QStringLiteral("Photo"); }

// Normalizes the name, so " Trophy " becomes "trophy".
QString ConnectivityNoticeTexts::achievementIcon(const QString &iconName) const { return iconName.trimmed().toLower(); }

void ConnectivityListener::setTexts(std::shared_ptr<const ConnectivityNoticeTexts> texts)
{
    m_texts = texts ? std::move(texts) : std::make_shared<const ConnectivityNoticeTexts>();
}

ConnectivityListener::~ConnectivityListener() = default;

// Fixed English texts: they are not catalogue messages.
QString ConnectivityListener::backOnlineText() { return QStringLiteral("Back online. Syncing progress..."); }

QString ConnectivityListener::offlineText() { return QStringLiteral("You are offline."); }

// The guard matters because a second round of connects would show each notice twice. The handles
// are kept so that stop() can cut exactly these connections.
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
                                 // Tested when the event arrives, not when connecting; without
                                 // services the event is dropped.
                                 if (m_services)
                                     m_services->showSeerrNotification(event);
                             })
                  << connect(&m_relay, &AppEventRelay::serverMessagesChanged, this,
                             &ConnectivityListener::handleServerMessagesChanged)
                  << connect(&m_relay, &AppEventRelay::downloadError, this, &ConnectivityListener::handleDownloadError)
                  << connect(&m_relay, &AppEventRelay::chatMessage, this, &ConnectivityListener::handleChat)
                  << connect(&m_relay, &AppEventRelay::achievementUnlocks, this, &ConnectivityListener::handleUnlocks);
}

// Also drops unlock notices that are still waiting, along with their timers. The last known online
// and reachable values stay, so later reports are still compared with them. start() may be called
// again afterwards.
void ConnectivityListener::stop()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_pendingNotices.clear();
    m_started = false;
}

// Reads the router's path at the moment of the call, so the answer follows navigation.
bool ConnectivityListener::onPlayerRoute() const { return Destinations::isPlayerRoute(m_router.path()); }

// The delays as they were requested, counted from the arrival of the unlocks, not the time that
// remains.
QList<int> ConnectivityListener::pendingNoticeDelays() const
{
    QList<int> delays;
    for (const PendingNotice &notice : m_pendingNotices)
        delays << notice.delayMs;
    return delays;
}

// Without services nothing holds notices back.
bool ConnectivityListener::canShowNotices() const { return !m_services || m_services->canShowNotices(); }

void ConnectivityListener::setOnline(bool online)
{
    // The first report only sets the baseline: a start that is offline shows nothing, and the next
    // report of online then counts as a change. Repeating the same value does nothing.
    const bool changed = m_online && *m_online != online;
    m_online = online;
    if (!changed)
        return;
    // Old snack bars are cleared first, so the new state does not queue up behind an outdated one.
    m_router.frames().afterFrame(this, [this, online] {
        emit clearSnackBarsRequested();
        emit snackBarRequested(online ? backOnlineText() : offlineText(), kSnackBarMs, false);
    });
}

// Follows the same baseline rule as setOnline(), but a change in either direction asks for a home
// refresh, whether the server was lost or came back.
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
    // Both states count as background, so passing through hidden to suspended reports it twice.
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        if (m_lifecycle)
            m_lifecycle->syncPlayDidEnterBackground();
        break;
    case Qt::ApplicationActive:
        if (m_lifecycle) {
            m_lifecycle->syncPlayDidBecomeActive();
            m_lifecycle->retroArtworkAppResumed();
            m_lifecycle->connectivityAppResumed();
        }
        break;
    // Losing focus alone is neither background nor resume.
    case Qt::ApplicationInactive:
        break;
    }
}

void ConnectivityListener::handleSyncPlayJoined(const QString &name)
{
    emit snackBarRequested(m_texts->syncPlayUserJoinedGroup(name), kSnackBarMs, false);
}

void ConnectivityListener::handleSyncPlayLeft(const QString &name)
{
    emit snackBarRequested(m_texts->syncPlayUserLeftGroup(name), kSnackBarMs, false);
}

void ConnectivityListener::handleAccessDenied()
{
    emit accessDeniedDialogRequested(m_texts->syncPlayAccessDeniedTitle(), m_texts->syncPlayAccessDeniedMessage(),
                                     m_texts->ok());
}

// The text comes from the event unchanged. Unlike the other snack bars this one has its own
// duration and sets the last argument to true.
void ConnectivityListener::handleDownloadError(const QString &text)
{
    emit snackBarRequested(text, kDownloadErrorMs, true);
}

void ConnectivityListener::handleServerMessagesChanged()
{
    // Returning before the popups are marked read leaves them pending while notices are blocked,
    // so a later change signal can still bring up the dialog.
    if (!m_services || !m_services->serverMessagesHavePendingPopups() || !canShowNotices())
        return;
    m_services->markServerMessagePopupsRead();
    emit serverMessagesDialogRequested();
}

QString ConnectivityListener::iconFor(const QString &name) const
{
    return m_texts->achievementIcon(name);
}

void ConnectivityListener::handleUnlocks(const AchievementUnlocks &unlocks)
{
    // The grouped branch reads the first badge, so an empty list must end here. Unlocks stopped by
    // this check or the next two are dropped, not kept for later.
    if (unlocks.badges.isEmpty())
        return;
    if (unlocks.muteDuringPlayback && onPlayerRoute())
        return;
    if (!canShowNotices())
        return;
    const QString action = QStringLiteral("achievements");
    const auto count = static_cast<int>(unlocks.badges.size());
    // Grouping starts at four badges. Five give the title "5 achievements unlocked" and three
    // badge titles followed by "+2 more" with the default texts; three or fewer are shown one by
    // one even when grouped.
    if (unlocks.grouped && count > 3) {
        QStringList titles;
        for (int i = 0; i < 3; ++i)
            titles << unlocks.badges.at(i).title;
        const QString more = m_texts->achievementsUnlockedMore(count - 3);
        const AchievementBadge *rarest = &unlocks.badges.first();
        for (const AchievementBadge &badge : unlocks.badges) {
            // The strict comparison keeps the earlier badge on a tie. The highest score among all
            // badges picks the icon, even if that badge is not among the three named.
            if (badge.score() > rarest->score())
                rarest = &badge;
        }
        const QString title = m_texts->achievementsUnlockedCount(count);
        emit notificationRequested(title, titles.join(QStringLiteral(", ")) + QLatin1Char(' ') + more,
                                   iconFor(rarest->icon), action, {});
        return;
    }
    const QString title = m_texts->achievementsUnlockedNotification();
    for (int i = 0; i < count; ++i) {
        const AchievementBadge badge = unlocks.badges.at(i);
        // Holds copies, because a delayed call runs after the unlocks reference is gone. Whether
        // notices may be shown is asked again at that time.
        auto show = [this, title, action, badge] {
            if (canShowNotices())
                emit notificationRequested(title, badge.title, iconFor(badge.icon), action, {});
        };
        if (i == 0) {
            show();
            continue;
        }
        // All timers start now with growing delays instead of one starting the next: the first
        // badge shows at once, the second after one spacing, the third after two.
        const int delay = i * kUnlockSpacingMs;
        std::unique_ptr<Timer> timer = m_clock->createTimer();
        // The raw pointer serves as the notice's identity. Moving the unique_ptr into the list
        // does not move the timer itself, so the pointer still matches there.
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
    // Without services chat counts as muted on the player route, while canShowNotices() defaults
    // to allowing notices.
    const bool mute = !m_services || m_services->muteChatBannersDuringPlayback();
    if (mute && onPlayerRoute())
        return;
    if (!canShowNotices())
        return;
    const QString title = m_texts->chatNewMessageFrom(thread.otherUserName);
    // A photo shows the label in place of the message text. The conversation id goes along as the
    // last argument, which unlock notices leave empty.
    const QString body = thread.lastIsPhoto() ? m_texts->photoLabel() : thread.lastMessage;
    emit notificationRequested(title, body, QString(), QStringLiteral("chat"), thread.conversationId);
}

} // namespace tarvo
