#pragma once

// The achievements plugin's poll and the state it keeps: every 30 s while
// the plugin offers friends or unlock notices, the unlocks since the last
// query (each reported once, of the user's minimum rarity) and the social
// state (friends, requests and conversations, with the notice of a new
// message from someone else), paused while the application is hidden or
// suspended, one poll at a time. The two preference writes whose values the
// poll follows (the message notices and the unlock notices) go through it.
// Its requests go through the plugin's client; nothing here raises.

#include "data/services/achievements_outcomes.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AchievementsService;
class Clock;
class MediaServerClient;
class Timer;

class AchievementsPoller : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPollInterval{30};
    static constexpr std::chrono::seconds kToastSettingsMaxAge{300};
    static constexpr int kSeenUnlocksCap = 400;

    explicit AchievementsPoller(std::shared_ptr<AchievementsService> plugin, QObject *parent = nullptr);
    ~AchievementsPoller() override;

    // Social state of the poll.
    const std::optional<FriendsList> &friends() const { return m_friends; }
    const std::vector<ChatThread> &threads() const { return m_threads; }
    int unreadMessageCount() const;
    // Incoming friend requests plus unread messages.
    int socialBadgeCount() const;
    bool messageNotificationsEnabled() const { return m_messageNotifications; }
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

    // Polls with this client at once and every 30 s while anything is to be polled.
    void startPolling(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> refreshUnlocks(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> refreshSocial(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<std::optional<UnlockToastSettings>> fetchUnlockToastSettings(std::shared_ptr<MediaServerClient> client);
    const std::optional<UnlockToastSettings> &toastSettings() const { return m_toastSettings; }

    // The preference writes the poll follows.
    QCoro::Task<bool> saveSocialPrivacy(std::shared_ptr<MediaServerClient> client, SocialPrivacy privacy);
    QCoro::Task<bool> saveUnlockToasts(std::shared_ptr<MediaServerClient> client, bool enabled);

    // The clock of the polls (the plugin client's).
    std::shared_ptr<Clock> clock() const { return m_clock; }

    // Sign-out and session switch: no social or unlock state, no poll.
    void reset();
    // Stops the poll; nothing runs afterwards.
    void dispose();

signals:
    // Social data moved.
    void changed();
    // Badges unlocked since the last unlock query, rarity admitted.
    void unlocksArrived(const tarvo::AchievementUnlocks &unlocks);
    // A thread with a new message from someone else.
    void incomingMessage(const tarvo::ChatThread &thread);
    void foregroundChanged(bool foreground);

private:
    void resumePolling();
    void pollTick();
    QCoro::Task<void> poll(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> loadNotificationSetting(std::shared_ptr<MediaServerClient> client);
    bool anythingToPoll() const;
    void stopPolling();

    std::shared_ptr<AchievementsService> m_plugin;
    std::shared_ptr<Clock> m_clock;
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
    static constexpr std::chrono::seconds kChatPollInterval{6};

    ChatMessagesPoll(std::shared_ptr<AchievementsService> plugin, std::shared_ptr<AchievementsPoller> poller,
                     std::shared_ptr<MediaServerClient> client, QString conversationId, QObject *parent = nullptr);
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

    std::shared_ptr<AchievementsService> m_plugin;
    std::shared_ptr<AchievementsPoller> m_poller;
    std::shared_ptr<MediaServerClient> m_client;
    QString m_conversationId;
    std::unique_ptr<Timer> m_timer;
    bool m_started = false;
    bool m_fetching = false;
    std::optional<std::vector<ChatMessage>> m_messages;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
