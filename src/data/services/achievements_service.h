#pragma once

// The client of the achievements plugin on a Jellyfin server (routes below
// "Plugins/Plaudex"): the availability probe with the plugin's feature flags,
// the login ping, the overview and the other reads of the achievements pages,
// the writes of the gamification pages with their outcomes, and every social
// operation (friends, blocking, direct and group conversations, messages and
// photos). It keeps the flags and the shop's catalogue, nothing else; the
// poll of unlocks and of the social state is AchievementsPoller's.
// No operation raises: a failed read gives its empty value, a failed write
// its failed outcome; the screens decide what to show.

#include "data/services/achievements_outcomes.h"

#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AchievementsPluginRoutes;
class AchievementsShop;
class Clock;
class MediaServerClient;
class SocialActions;

class AchievementsService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        // The system's when none is given.
        std::shared_ptr<Clock> clock;
        // The self-signed certificate the user confirmed for the session's server.
        std::function<QByteArray()> certificatePin;
    };

    static constexpr std::chrono::seconds kConnectTimeout{8};
    static constexpr std::chrono::seconds kReceiveTimeout{15};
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

    // Probes the plugin (servers that host it only) and sends the login ping
    // when it answers; the availability.
    QCoro::Task<bool> refreshAvailability(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> sendLoginPing(std::shared_ptr<MediaServerClient> client);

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
    QCoro::Task<std::optional<std::vector<ChatThread>>> fetchThreads(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<UnlockToastSettings>> fetchUnlockToastSettings(std::shared_ptr<MediaServerClient> client);
    // The unlock query's answer for this device since `since` (an ISO time).
    QCoro::Task<std::optional<Json>> fetchUnlocksSince(std::shared_ptr<MediaServerClient> client, QString since);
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
    // Reads the user's preferences, changes them by `write` and saves them;
    // what was sent when the save succeeded.
    QCoro::Task<std::optional<Json>> savePreferences(std::shared_ptr<MediaServerClient> client,
                                                     std::function<void(Json &)> write);

    // The social writes: friends, blocks, groups and messages.
    SocialActions &social() const { return *m_social; }

    static PhotoCheck checkPhoto(qint64 size, const QString &fileName);
    // The message's text may still be edited now (the clock's time).
    bool canEdit(const ChatMessage &message) const;
    std::shared_ptr<Clock> clock() const { return m_clock; }

    // Sign-out and session switch: default flags, no catalogue; hides the
    // entry (notifies) when it was available.
    void reset();
    // Aborts the requests in flight; nothing runs afterwards.
    void dispose();

signals:
    // The flags moved.
    void changed();

private:
    QCoro::Task<bool> probe(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::shared_ptr<const Json>> fetchCatalog(std::shared_ptr<MediaServerClient> client);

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
    bool m_disposed = false;
    // Raised by reset(): state read before it is dropped.
    FlowGeneration m_session;
    // Closed first in the destructor.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
