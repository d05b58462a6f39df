#pragma once

#include "data/models/social_models.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AppRouter;
class Clock;
class Timer;
class HomeRefreshBus;

// The stable place where services publish application-wide events. It exists
// from the start, so a listener subscribed early still hears a service that is
// created later (the download service, the SyncPlay manager, the plugin services).
class AppEventRelay : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void postDownloadError(const QString &text) { emit downloadError(text); }
    void postSyncPlayUserJoined(const QString &userName) { emit syncPlayUserJoined(userName); }
    void postSyncPlayUserLeft(const QString &userName) { emit syncPlayUserLeft(userName); }
    void postSyncPlayLibraryAccessDenied() { emit syncPlayLibraryAccessDenied(); }
    void postSeerrNotification(const QVariantMap &event) { emit seerrNotification(event); }
    void postServerMessagesChanged() { emit serverMessagesChanged(); }
    void postAchievementUnlocks(const tarvo::AchievementUnlocks &unlocks) { emit achievementUnlocks(unlocks); }
    void postChatMessage(const tarvo::ChatThread &thread) { emit chatMessage(thread); }

signals:
    void downloadError(const QString &text);
    void syncPlayUserJoined(const QString &userName);
    void syncPlayUserLeft(const QString &userName);
    void syncPlayLibraryAccessDenied();
    void seerrNotification(const QVariantMap &event);
    void serverMessagesChanged();
    void achievementUnlocks(const tarvo::AchievementUnlocks &unlocks);
    void chatMessage(const tarvo::ChatThread &thread);
};

// The catalogue's texts of the listener's notices; these defaults are the
// English ones.
class ConnectivityNoticeTexts {
public:
    virtual ~ConnectivityNoticeTexts() = default;
    virtual QString syncPlayUserJoinedGroup(const QString &name) const;
    virtual QString syncPlayUserLeftGroup(const QString &user) const;
    virtual QString syncPlayAccessDeniedTitle() const;
    virtual QString syncPlayAccessDeniedMessage() const;
    virtual QString ok() const;
    virtual QString achievementsUnlockedCount(int count) const;
    virtual QString achievementsUnlockedMore(int count) const;
    virtual QString achievementsUnlockedNotification() const;
    virtual QString chatNewMessageFrom(const QString &name) const;
    virtual QString photoLabel() const;
    virtual QString achievementIcon(const QString &iconName) const;
};

// The services whose notices the listener shows: the request-service
// notifications, the administrator's messages, and when notices may show.
class ConnectivityNoticeServices {
public:
    virtual ~ConnectivityNoticeServices() = default;
    // "pref_mute_chat_banners_during_playback".
    virtual bool muteChatBannersDuringPlayback() const = 0;
    // Whether notices can be shown (the window and its overlay exist).
    virtual bool canShowNotices() const = 0;
    virtual void showSeerrNotification(const QVariantMap &event) = 0;
    virtual bool serverMessagesHavePendingPopups() const = 0;
    virtual void markServerMessagePopupsRead() = 0;
};

// Where the application's going to the background and coming back is forwarded.
class AppLifecycleTargets {
public:
    virtual ~AppLifecycleTargets() = default;
    virtual void syncPlayDidEnterBackground() = 0;
    virtual void syncPlayDidBecomeActive() = 0;
    virtual void retroArtworkAppResumed() = 0;
    virtual void connectivityAppResumed() = 0;
};

// Turns application-wide events into notices: the online/offline snack bar,
// a home refresh when the active server's reachability changes, SyncPlay
// notices, request-service notifications, administrator messages, download
// errors, achievement unlocks and chat messages. It draws nothing: the chrome
// shows what it asks for.
class ConnectivityListener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kSnackBarMs = 3000;
    static constexpr int kDownloadErrorMs = 5000;
    static constexpr int kUnlockSpacingMs = 7000;

    // The listener of the engine's navigation (see NavigationSystem).
    static ConnectivityListener *create(QQmlEngine *engine, QJSEngine *);

    // The clock spaces the achievement notices.
    ConnectivityListener(AppRouter &router, AppEventRelay &relay, HomeRefreshBus &bus, std::shared_ptr<Clock> clock,
                         QObject *parent = nullptr);
    ~ConnectivityListener() override;

    // None: English texts; no services (chat banners muted on the player,
    // notices shown, nothing forwarded); no lifecycle targets.
    void setTexts(std::shared_ptr<const ConnectivityNoticeTexts> texts);
    void setServices(std::shared_ptr<ConnectivityNoticeServices> services) { m_services = std::move(services); }
    void setLifecycleTargets(std::shared_ptr<AppLifecycleTargets> targets) { m_lifecycle = std::move(targets); }
    // The delays, from their unlock, of the notices still waiting to be shown.
    QList<int> pendingNoticeDelays() const;

    // Subscribes to the relay; stop() ends every subscription and pending notice.
    void start();
    void stop();
    bool isStarted() const { return m_started; }

    static QString backOnlineText();
    static QString offlineText();

public slots:
    void setOnline(bool online);
    void setActiveServerReachable(bool reachable);
    void handleApplicationState(Qt::ApplicationState state);

signals:
    void clearSnackBarsRequested();
    void snackBarRequested(const QString &text, int durationMs, bool floating);
    void accessDeniedDialogRequested(const QString &title, const QString &message, const QString &okLabel);
    void serverMessagesDialogRequested();
    // action: "achievements" (open the achievements screen in the settings
    // panel) or "chat" (open the conversation `argument`).
    void notificationRequested(const QString &title, const QString &body, const QString &icon,
                               const QString &action, const QString &argument);

private:
    bool onPlayerRoute() const;
    bool canShowNotices() const;
    void handleSyncPlayJoined(const QString &name);
    void handleSyncPlayLeft(const QString &name);
    void handleAccessDenied();
    void handleDownloadError(const QString &text);
    void handleServerMessagesChanged();
    void handleUnlocks(const AchievementUnlocks &unlocks);
    void handleChat(const ChatThread &thread);
    QString iconFor(const QString &name) const;

    AppRouter &m_router;
    AppEventRelay &m_relay;
    HomeRefreshBus &m_bus;
    std::shared_ptr<const ConnectivityNoticeTexts> m_texts;
    std::shared_ptr<ConnectivityNoticeServices> m_services;
    std::shared_ptr<AppLifecycleTargets> m_lifecycle;
    std::optional<bool> m_online;
    std::optional<bool> m_reachable;
    QList<QMetaObject::Connection> m_connections;
    struct PendingNotice {
        int delayMs;
        std::unique_ptr<Timer> timer;
    };
    std::shared_ptr<Clock> m_clock;
    std::vector<PendingNotice> m_pendingNotices;
    bool m_started = false;
};

} // namespace tarvo
