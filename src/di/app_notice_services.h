#pragma once

#include "ui/navigation/connectivity_listener.h"

#include <memory>

namespace tarvo {

class ConnectivityService;
class SeerrNotificationService;
class ServerMessagesService;
class SyncPlayRuntimeCoordinator;
class UserPreferences;

// The listener's notices through the running services; a service that is
// not registered (or is gone) shows and marks nothing. Chat banners stay
// muted on the player while the user's preference says so (its default
// without preferences) and notices may always show.
class AppNoticeServices : public ConnectivityNoticeServices {
public:
    AppNoticeServices(std::weak_ptr<SeerrNotificationService> seerr, std::weak_ptr<ServerMessagesService> messages,
                      std::weak_ptr<UserPreferences> preferences = {});

    bool muteChatBannersDuringPlayback() const override;
    bool canShowNotices() const override { return true; }
    void showSeerrNotification(const QVariantMap &event) override;
    bool serverMessagesHavePendingPopups() const override;
    void markServerMessagePopupsRead() override;

private:
    std::weak_ptr<SeerrNotificationService> m_seerr;
    std::weak_ptr<ServerMessagesService> m_messages;
    std::weak_ptr<UserPreferences> m_preferences;
};

// The application's lifecycle forwarded to connectivity and SyncPlay; an
// absent service hears nothing.
class AppLifecycleForwarding : public AppLifecycleTargets {
public:
    AppLifecycleForwarding(std::weak_ptr<ConnectivityService> connectivity,
                           std::weak_ptr<SyncPlayRuntimeCoordinator> syncPlay);

    void syncPlayDidEnterBackground() override;
    void syncPlayDidBecomeActive() override;
    void retroArtworkAppResumed() override {}
    void connectivityAppResumed() override;

private:
    std::weak_ptr<ConnectivityService> m_connectivity;
    std::weak_ptr<SyncPlayRuntimeCoordinator> m_syncPlay;
};

} // namespace tarvo
