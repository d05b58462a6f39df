#include "data/services/achievements_poller.h"

#include "data/services/achievements_plugin_routes.h"
#include "data/services/achievements_service.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <server_core/api_support.h>

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

#include <functional>

namespace tarvo {

namespace {

// The badges of an unlock answer not reported yet and of the settings'
// minimum rarity; every key seen is remembered, the oldest forgotten past the cap.
AchievementUnlocks collectUnlocks(const Json &answer, const UnlockToastSettings &settings, QSet<QString> &seen,
                                  std::deque<QString> &order)
{
    AchievementUnlocks unlocks;
    unlocks.grouped = settings.grouped;
    unlocks.muteDuringPlayback = settings.muteToastsDuringPlayback;
    const Json *badges = jsonread::find(answer, "Badges");
    if (badges && badges->is_array()) {
        for (const Json &element : *badges) {
            if (!element.is_object())
                continue;
            const QString key = plugin_route::textOf(jsonread::find(element, "Id")) + QLatin1Char('|')
                                + plugin_route::textOf(jsonread::find(element, "UnlockedAt"));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            order.push_back(key);
            const std::optional<AchievementBadge> badge =
                plugin_route::readSafely<AchievementBadge>([&element] { return AchievementBadge::fromJson(element); });
            if (!badge)
                continue;
            if (settings.minimumToastRarity != QLatin1String("all")
                && achievementRarityRank(badge->rarity) < achievementRarityRank(settings.minimumToastRarity))
                continue;
            unlocks.badges.append(*badge);
        }
    }
    while (int(order.size()) > AchievementsPoller::kSeenUnlocksCap) {
        seen.remove(order.front());
        order.pop_front();
    }
    return unlocks;
}

bool isNewFromOthers(const ChatThread &thread, const ChatThread *previous, const std::optional<QString> &open)
{
    if (thread.lastFromMe || thread.unreadCount <= 0 || (open && *open == thread.conversationId))
        return false;
    if (!previous || previous->unreadCount < thread.unreadCount)
        return true;
    return thread.lastAt && previous->lastAt && *thread.lastAt > *previous->lastAt;
}

} // namespace

AchievementsPoller::AchievementsPoller(std::shared_ptr<AchievementsService> plugin, QObject *parent)
    : QObject(parent)
    , m_plugin(std::move(plugin))
    , m_clock(m_plugin->clock())
{
    qRegisterMetaType<AchievementUnlocks>();
    qRegisterMetaType<ChatThread>();
}

AchievementsPoller::~AchievementsPoller()
{
    m_lifetime.close();
    m_session.close();
    m_pollTimer.reset();
}

int AchievementsPoller::unreadMessageCount() const
{
    std::int64_t sum = 0;
    for (const ChatThread &thread : m_threads)
        sum += thread.unreadCount;
    return int(sum);
}

int AchievementsPoller::socialBadgeCount() const
{
    return (m_friends ? int(m_friends->incoming.size()) : 0) + unreadMessageCount();
}

void AchievementsPoller::clearOpenConversationId(const QString &id)
{
    if (m_openConversationId && *m_openConversationId == id)
        m_openConversationId.reset();
}

std::optional<QString> AchievementsPoller::displayNameFor(const QString &userId) const
{
    std::vector<SocialUser> candidates;
    if (m_friends) {
        for (const Friend &f : m_friends->friends)
            candidates.push_back({f.userId, f.userName});
        candidates.insert(candidates.end(), m_friends->incoming.begin(), m_friends->incoming.end());
        candidates.insert(candidates.end(), m_friends->outgoing.begin(), m_friends->outgoing.end());
    }
    for (const ChatThread &thread : m_threads)
        candidates.insert(candidates.end(), thread.participants.begin(), thread.participants.end());
    for (const SocialUser &user : candidates) {
        if (!user.userName.isEmpty() && sameUserId(user.userId, userId))
            return user.userName;
    }
    return std::nullopt;
}

// ---- the poll ---------------------------------------------------------------

bool AchievementsPoller::anythingToPoll() const
{
    return m_plugin->available() && (m_plugin->friendsEnabled() || m_plugin->unlockToastsEnabled());
}

bool AchievementsPoller::isPollTimerRunning() const { return m_pollTimer && m_pollTimer->isActive(); }

void AchievementsPoller::startPolling(std::shared_ptr<MediaServerClient> client)
{
    if (!anythingToPoll() || m_disposed)
        return;
    m_pollClient = std::move(client);
    m_lifecycleFollowed = true;
    if (m_plugin->socialAvailable())
        runDetached(loadNotificationSetting(m_pollClient), lcAchievements, "reading the message notification setting");
    resumePolling();
}

void AchievementsPoller::resumePolling()
{
    if (!m_pollClient || !anythingToPoll() || m_disposed)
        return;
    m_pollTimer.reset();
    // Hidden or suspended: the return to the foreground starts it.
    if (!m_foreground)
        return;
    pollTick();
    m_pollTimer = m_clock->repeating(kPollInterval, [this] { pollTick(); });
}

void AchievementsPoller::pollTick()
{
    // One poll at a time: a tick while the last one still waits is skipped.
    if (m_polling || !m_pollClient)
        return;
    runDetached(poll(m_pollClient), lcAchievements, "the achievements poll");
}

QCoro::Task<void> AchievementsPoller::poll(std::shared_ptr<MediaServerClient> client)
{
    m_polling = true;
    const FlowTicket session = m_session.join(this);
    QCoro::Task<void> social = refreshSocial(client);
    QCoro::Task<void> unlocks = refreshUnlocks(client);
    co_await std::move(social);
    co_await std::move(unlocks);
    if (session)
        m_polling = false;
}

void AchievementsPoller::setForeground(bool foreground)
{
    if (foreground == m_foreground)
        return;
    m_foreground = foreground;
    if (m_lifecycleFollowed) {
        if (!foreground)
            m_pollTimer.reset();
        else if (!m_pollTimer)
            resumePolling();
    }
    emit foregroundChanged(foreground);
}

QCoro::Task<void> AchievementsPoller::loadNotificationSetting(std::shared_ptr<MediaServerClient> client)
{
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    const std::optional<SocialPrivacy> privacy = co_await plugin->fetchSocialPrivacy(client);
    if (session && privacy)
        m_messageNotifications = privacy->messageNotifications;
}

QCoro::Task<std::optional<UnlockToastSettings>>
AchievementsPoller::fetchUnlockToastSettings(std::shared_ptr<MediaServerClient> client)
{
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    const std::optional<UnlockToastSettings> settings = co_await plugin->fetchUnlockToastSettings(client);
    if (!session)
        co_return std::nullopt;
    if (settings) {
        m_toastSettings = settings;
        m_toastSettingsAtMs = m_clock->elapsedMs();
    }
    co_return settings;
}

QCoro::Task<void> AchievementsPoller::refreshUnlocks(std::shared_ptr<MediaServerClient> client)
{
    if (!m_plugin->available() || !m_plugin->unlockToastsEnabled())
        co_return;
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    std::optional<UnlockToastSettings> settings = m_toastSettings;
    const qint64 maxAgeMs = std::chrono::milliseconds(kToastSettingsMaxAge).count();
    if (!settings || !m_toastSettingsAtMs || m_clock->elapsedMs() - *m_toastSettingsAtMs >= maxAgeMs) {
        const std::optional<UnlockToastSettings> fetched = co_await fetchUnlockToastSettings(client);
        if (!session)
            co_return;
        if (fetched)
            settings = fetched;
    }
    if (!settings)
        co_return;
    if (!settings->enableUnlockToasts) {
        m_unlocksSince.reset();
        co_return;
    }
    const std::optional<QString> previous = m_unlocksSince;
    const QString since = previous.value_or(api::isoUtc(m_clock->now()));
    const std::optional<Json> answer = co_await plugin->fetchUnlocksSince(client, since);
    if (!session || !answer)
        co_return;
    if (const std::optional<QString> now = plugin_route::nonEmptyText(*answer, "Now"))
        m_unlocksSince = now;
    if (!previous)
        co_return;
    const AchievementUnlocks unlocks = collectUnlocks(*answer, *settings, m_seen, m_seenOrder);
    if (!unlocks.badges.isEmpty())
        emit unlocksArrived(unlocks);
}

QCoro::Task<void> AchievementsPoller::refreshSocial(std::shared_ptr<MediaServerClient> client)
{
    if (!m_plugin->socialAvailable())
        co_return;
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    QCoro::Task<std::optional<FriendsList>> friendsRead = plugin->fetchFriends(client);
    QCoro::Task<std::optional<std::vector<ChatThread>>> threadsRead = plugin->fetchThreads(client);
    const std::optional<FriendsList> friends = co_await std::move(friendsRead);
    const std::optional<std::vector<ChatThread>> threads = co_await std::move(threadsRead);
    if (!session)
        co_return;
    if (friends)
        m_friends = friends;
    QList<ChatThread> incoming;
    if (threads) {
        if (m_threadsById && m_messageNotifications) {
            for (const ChatThread &thread : *threads) {
                const auto it = m_threadsById->constFind(thread.conversationId);
                const ChatThread *previous = it == m_threadsById->constEnd() ? nullptr : &*it;
                if (isNewFromOthers(thread, previous, m_openConversationId))
                    incoming.append(thread);
            }
        }
        m_threads = *threads;
        QHash<QString, ChatThread> byId;
        for (const ChatThread &thread : m_threads)
            byId.insert(thread.conversationId, thread);
        m_threadsById = std::move(byId);
    }
    if (friends || threads)
        emit changed();
    for (const ChatThread &thread : incoming) {
        if (!session)
            break;
        emit incomingMessage(thread);
    }
}

// ---- the preference writes the poll follows --------------------------------

QCoro::Task<bool> AchievementsPoller::saveSocialPrivacy(std::shared_ptr<MediaServerClient> client, SocialPrivacy privacy)
{
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    std::function<void(Json &)> write = [privacy](Json &prefs) { prefs = privacy.applyTo(prefs); };
    const std::optional<Json> sent = co_await plugin->savePreferences(std::move(client), std::move(write));
    if (!session || !sent)
        co_return false;
    m_messageNotifications = privacy.messageNotifications;
    co_return true;
}

QCoro::Task<bool> AchievementsPoller::saveUnlockToasts(std::shared_ptr<MediaServerClient> client, bool enabled)
{
    const FlowTicket session = m_session.join(this);
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    std::function<void(Json &)> write = [enabled](Json &prefs) { prefs["EnableUnlockToasts"] = enabled; };
    const std::optional<Json> sent = co_await plugin->savePreferences(std::move(client), std::move(write));
    if (!session || !sent)
        co_return false;
    m_toastSettings = UnlockToastSettings::fromJson(*sent);
    m_toastSettingsAtMs = m_clock->elapsedMs();
    co_return true;
}

// ---- lifecycle -------------------------------------------------------------

void AchievementsPoller::stopPolling()
{
    m_pollTimer.reset();
    m_lifecycleFollowed = false;
    m_pollClient.reset();
}

void AchievementsPoller::reset()
{
    m_session.cancel();
    m_polling = false;
    stopPolling();
    const bool held = m_friends || !m_threads.empty();
    m_friends.reset();
    m_threadsById.reset();
    m_openConversationId.reset();
    m_threads.clear();
    m_messageNotifications = true;
    m_toastSettings.reset();
    m_toastSettingsAtMs.reset();
    m_unlocksSince.reset();
    m_seen.clear();
    m_seenOrder.clear();
    if (held)
        emit changed();
}

void AchievementsPoller::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    stopPolling();
    m_session.cancel();
    m_lifetime.cancel();
}

// ---- one conversation's poll ----------------------------------------------

ChatMessagesPoll::ChatMessagesPoll(std::shared_ptr<AchievementsService> plugin, std::shared_ptr<AchievementsPoller> poller,
                                   std::shared_ptr<MediaServerClient> client, QString conversationId, QObject *parent)
    : QObject(parent)
    , m_plugin(std::move(plugin))
    , m_poller(std::move(poller))
    , m_client(std::move(client))
    , m_conversationId(std::move(conversationId))
{
    connect(m_poller.get(), &AchievementsPoller::foregroundChanged, this, &ChatMessagesPoll::onForegroundChanged);
}

ChatMessagesPoll::~ChatMessagesPoll()
{
    m_lifetime.close();
    m_timer.reset();
}

void ChatMessagesPoll::start(bool fetchNow)
{
    if (m_started)
        return;
    m_started = true;
    if (!m_poller->isForeground())
        return;
    if (fetchNow)
        tick();
    startTimer();
}

void ChatMessagesPoll::stop()
{
    m_started = false;
    m_timer.reset();
}

bool ChatMessagesPoll::isRunning() const { return m_timer && m_timer->isActive(); }

void ChatMessagesPoll::onForegroundChanged(bool foreground)
{
    if (!m_started)
        return;
    if (!foreground) {
        m_timer.reset();
        return;
    }
    if (m_timer)
        return;
    tick();
    startTimer();
}

void ChatMessagesPoll::startTimer()
{
    m_timer = m_poller->clock()->repeating(kChatPollInterval, [this] { tick(); });
}

void ChatMessagesPoll::tick()
{
    if (!m_fetching)
        runDetached(refresh(), lcAchievements, "a chat refresh");
}

QCoro::Task<void> ChatMessagesPoll::refresh()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_fetching = true;
    const std::shared_ptr<AchievementsService> plugin = m_plugin;
    std::optional<std::vector<ChatMessage>> messages = co_await plugin->fetchMessages(m_client, m_conversationId);
    if (!alive)
        co_return;
    m_fetching = false;
    if (messages) {
        m_messages = std::move(messages);
        emit messagesChanged();
    }
}

} // namespace tarvo
