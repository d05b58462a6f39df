#pragma once

// The client of the achievements plugin on a Jellyfin server (routes below
// "Plugins/Plaudex"): the availability probe with the plugin's feature flags,
// the login ping, the 30-second poll of unlocks and of the social state
// (paused while the application is hidden or suspended, one poll at a time),
// the overview and the other reads of the achievements pages, the writes of
// the gamification pages with their outcomes, and every social operation
// (friends, blocking, direct and group conversations, messages and photos).
// No operation raises: a failed read gives its empty value, a failed write
// its failed outcome; the screens decide what to show.

#include "data/services/achievements_outcomes.h"

#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tarvo {

class AchievementsPluginRoutes;
class AchievementsShop;
class Clock;
class MediaServerClient;
class SocialActions;
class Timer;

class AchievementsService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        // The system's when none is given.
        std::shared_ptr<Clock> clock;
        // The self-signed certificate the user confirmed for the session's server.
        std::function<QByteArray()> certificatePin;
    };

    static constexpr std::chrono::seconds kPollInterval{30};
    static constexpr std::chrono::seconds kChatPollInterval{6};
    static constexpr std::chrono::seconds kToastSettingsMaxAge{300};
    static constexpr std::chrono::seconds kConnectTimeout{8};
    static constexpr std::chrono::seconds kReceiveTimeout{15};
    static constexpr int kSeenUnlocksCap = 400;
    static constexpr qint64 kMaxAttachmentBytes = 8388608;
    // A received photo is read up to this size, never further.
    static constexpr qint64 kMaxReceivedPhotoBytes = 16 * 1024 * 1024;
    static constexpr int kMessageLimit = 200;

    explicit AchievementsService(Collaborators collaborators, QObject *parent = nullptr);
    ~AchievementsService() override;

    // Flags of the last probe (their defaults before one).
    bool available() const { return m_available; }
    bool leaderboardEnabled() const { return m_leaderboardEnabled; }
    bool questsEnabled() const { return m_questsEnabled; }
    bool activityFeedEnabled() const { return m_activityFeedEnabled; }
    bool forcePrivacyMode() const { return m_forcePrivacyMode; }
    bool friendsEnabled() const { return m_friendsEnabled; }
    bool unlockToastsEnabled() const { return m_unlockToastsEnabled; }
    bool socialAvailable() const { return m_available && m_friendsEnabled; }
    bool messageNotificationsEnabled() const { return m_messageNotifications; }

    // Social state of the poll.
    const std::optional<FriendsList> &friends() const { return m_friends; }
    const std::vector<ChatThread> &threads() const { return m_threads; }
    int unreadMessageCount() const;
    // Incoming friend requests plus unread messages.
    int socialBadgeCount() const;
    // The conversation on screen: no notice is raised for it.
    std::optional<QString> openConversationId() const { return m_openConversationId; }
    void setOpenConversationId(std::optional<QString> id) { m_openConversationId = std::move(id); }
    // Clears the open conversation only when it is still `id`.
    void clearOpenConversationId(const QString &id);
    // The first non-empty name known for the user among friends, requests and
    // thread participants; no request.
    std::optional<QString> displayNameFor(const QString &userId) const;

    // The application is shown (resumed) or not (hidden, suspended): polls
    // stop while it is not and run at once when it comes back.
    void setForeground(bool foreground);
    bool isForeground() const { return m_foreground; }
    // Whether a poll is running now (the next tick waits for it to end).
    bool isPolling() const { return m_polling; }
    bool isPollTimerRunning() const;

    // Probes the plugin (servers that host it only) and sends the login ping
    // when it answers; the availability.
    QCoro::Task<bool> refreshAvailability(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> sendLoginPing(std::shared_ptr<MediaServerClient> client);
    // Polls with this client at once and every 30 s while anything is to be polled.
    void startPolling(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> refreshUnlocks(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> refreshSocial(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<UnlockToastSettings>> fetchUnlockToastSettings(std::shared_ptr<MediaServerClient> client);
    const std::optional<UnlockToastSettings> &toastSettings() const { return m_toastSettings; }

    // Reads.
    QCoro::Task<std::optional<AchievementsOverview>> loadOverview(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<BadgeChase>> fetchBadgeChase(std::shared_ptr<MediaServerClient> client, QString badgeId);
    QCoro::Task<std::optional<PowerUpState>> fetchPowerUps(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<CosmeticLoadout>> fetchCosmetics(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<AchievementStats> fetchStats(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::vector<ActivityEntry>> fetchActivity(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::vector<ShopPowerUp>> fetchShopPowerUps(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<QStringList> fetchBlocked(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<PublicProfile>> fetchPublicProfile(std::shared_ptr<MediaServerClient> client, QString userId);
    QCoro::Task<std::vector<SocialUser>> fetchServerUsers(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<SocialPrivacy>> fetchSocialPrivacy(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<ChatConversation>> fetchConversation(std::shared_ptr<MediaServerClient> client,
                                                                   QString conversationId);
    QCoro::Task<std::optional<FriendsList>> fetchFriends(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<std::vector<ChatMessage>>> fetchMessages(std::shared_ptr<MediaServerClient> client,
                                                                       QString conversationId);
    QCoro::Task<std::optional<QString>> openDirectChat(std::shared_ptr<MediaServerClient> client, QString userId);
    QCoro::Task<std::vector<LeaderboardEntry>> fetchLeaderboard(std::shared_ptr<MediaServerClient> client, QString category);
    QCoro::Task<std::optional<AchievementRecap>> fetchRecap(std::shared_ptr<MediaServerClient> client, QString period);
    // At most kMaxReceivedPhotoBytes; none on any failure.
    QCoro::Task<std::optional<QByteArray>> fetchAttachment(std::shared_ptr<MediaServerClient> client, QString attachmentId);

    // Gamification writes.
    QCoro::Task<PowerUpUse> usePowerUp(std::shared_ptr<MediaServerClient> client, QString powerUpId);
    QCoro::Task<Purchase> buy(std::shared_ptr<MediaServerClient> client, QString itemId);
    QCoro::Task<CosmeticChange> equipCosmetic(std::shared_ptr<MediaServerClient> client, QString cosmeticId);
    QCoro::Task<CosmeticChange> unequipCosmetic(std::shared_ptr<MediaServerClient> client, CosmeticKind kind);
    QCoro::Task<QuestReroll> rerollQuests(std::shared_ptr<MediaServerClient> client, bool weekly);
    QCoro::Task<bool> saveSocialPrivacy(std::shared_ptr<MediaServerClient> client, SocialPrivacy privacy);
    QCoro::Task<bool> saveUnlockToasts(std::shared_ptr<MediaServerClient> client, bool enabled);

    // The social writes: friends, blocks, groups and messages.
    SocialActions &social() const { return *m_social; }

    static PhotoCheck checkPhoto(qint64 size, const QString &fileName);
    // The message's text may still be edited now (the clock's time).
    bool canEdit(const ChatMessage &message) const;
    std::shared_ptr<Clock> clock() const { return m_clock; }

    // Sign-out and session switch: default flags, no catalogue, no social or
    // unlock state, no poll; hides the entry (notifies) when it was available.
    void reset();
    // Stops the poll and aborts the requests in flight; nothing runs afterwards.
    void dispose();

signals:
    // Flags or social data moved.
    void changed();
    // Badges unlocked since the last unlock query, rarity admitted.
    void unlocksArrived(const tarvo::AchievementUnlocks &unlocks);
    // A thread with a new message from someone else.
    void incomingMessage(const tarvo::ChatThread &thread);
    void foregroundChanged(bool foreground);

private:
    QCoro::Task<bool> probe(std::shared_ptr<MediaServerClient> client);
    void resumePolling();
    void pollTick();
    QCoro::Task<void> poll(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> loadNotificationSetting(std::shared_ptr<MediaServerClient> client);
    bool anythingToPoll() const;
    QCoro::Task<std::shared_ptr<const Json>> fetchCatalog(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<std::vector<ChatThread>>> fetchThreads(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<bool> savePreferences(std::shared_ptr<MediaServerClient> client, std::function<void(Json &)> write,
                                      std::function<void(const Json &)> saved);
    void clearSocial();
    void clearUnlocks();

    Collaborators m_c;
    std::shared_ptr<Clock> m_clock;
    // The plugin's connection, and the parts whose requests go through it.
    std::unique_ptr<AchievementsPluginRoutes> m_routes;
    std::unique_ptr<AchievementsShop> m_shop;
    std::unique_ptr<SocialActions> m_social;
    bool m_available = false;
    bool m_leaderboardEnabled = true;
    bool m_questsEnabled = true;
    bool m_activityFeedEnabled = true;
    bool m_forcePrivacyMode = false;
    bool m_friendsEnabled = true;
    bool m_unlockToastsEnabled = false;
    std::shared_ptr<const Json> m_shopCatalog;
    std::unique_ptr<Timer> m_pollTimer;
    std::shared_ptr<MediaServerClient> m_pollClient;
    bool m_lifecycleFollowed = false;
    bool m_foreground = true;
    bool m_polling = false;
    bool m_disposed = false;
    std::optional<FriendsList> m_friends;
    std::vector<ChatThread> m_threads;
    std::optional<QHash<QString, ChatThread>> m_threadsById;
    bool m_messageNotifications = true;
    std::optional<QString> m_openConversationId;
    std::optional<UnlockToastSettings> m_toastSettings;
    std::optional<qint64> m_toastSettingsAtMs; // the clock's monotonic time
    std::optional<QString> m_unlocksSince;
    std::deque<QString> m_seenOrder;
    QSet<QString> m_seen;
    // Raised by reset(): state read before it is dropped.
    FlowGeneration m_session;
    // Closed first in the destructor.
    FlowGeneration m_lifetime;
};

// Polls one open conversation's messages every 6 s while the application is
// shown, never two fetches at once; stops while hidden and fetches once on
// return. The chat page holds one while it is open.
class ChatMessagesPoll : public QObject {
    Q_OBJECT
public:
    ChatMessagesPoll(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                     QString conversationId, QObject *parent = nullptr);
    ~ChatMessagesPoll() override;

    // With `fetchNow` false the first fetch waits for the first tick (the page
    // that loads the messages itself).
    void start(bool fetchNow = true);
    void stop();
    bool isRunning() const;
    const std::optional<std::vector<ChatMessage>> &messages() const { return m_messages; }
    // Fetches now (the page after a send); replaces the list when one came.
    QCoro::Task<void> refresh();

signals:
    void messagesChanged();

private:
    void onForegroundChanged(bool foreground);
    void tick();
    void startTimer();

    std::shared_ptr<AchievementsService> m_service;
    std::shared_ptr<MediaServerClient> m_client;
    QString m_conversationId;
    std::unique_ptr<Timer> m_timer;
    bool m_started = false;
    bool m_fetching = false;
    std::optional<std::vector<ChatMessage>> m_messages;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
