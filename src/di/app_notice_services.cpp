/*
 * Passes notices and lifecycle events on to services that this code watches but does not own. Each
 * call locks a weak pointer, uses the service for that one call and lets it go, so a service may
 * vanish between two calls without being kept alive from here. When the lock fails, commands do
 * nothing and queries fall back to a fixed answer.
 */
#include "di/app_notice_services.h"

#include "data/services/connectivity_service.h"
#include "data/services/seerr_notifications.h"
#include "data/services/server_messages_service.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcAppNotices, "tarvotv.app.notices")
}

AppNoticeServices::AppNoticeServices(std::weak_ptr<SeerrNotificationService> seerr,
                                     std::weak_ptr<ServerMessagesService> messages,
                                     std::weak_ptr<UserPreferences> preferences)
    : m_seerr(std::move(seerr)), m_messages(std::move(messages)), m_preferences(std::move(preferences))
{
}

bool AppNoticeServices::muteChatBannersDuringPlayback() const
{
    const std::shared_ptr<UserPreferences> preferences = m_preferences.lock();
    // Without preferences the answer is true, so banners stay muted. The lock is taken anew at
    // each call, so a changed setting counts at the next question.
    return !preferences || preferences->get(UserPreferences::muteChatBannersDuringPlayback);
}

void AppNoticeServices::showSeerrNotification(const QVariantMap &event)
{
    const std::shared_ptr<SeerrNotificationService> service = m_seerr.lock();
    if (!service)
        return;
    // The id is optional while the other keys are not: a missing title becomes an empty string and
    // a missing isRequest false, but a missing requestId must arrive as nullopt rather than as an
    // empty id. A requestId of 42 arrives as the text "42".
    const QVariant requestId = event.value(QStringLiteral("requestId"));
    service->show(event.value(QStringLiteral("title")).toString(), event.value(QStringLiteral("body")).toString(),
                  event.value(QStringLiteral("route")).toString(), event.value(QStringLiteral("isRequest")).toBool(),
                  requestId.isNull() ? std::nullopt : std::optional<QString>(requestId.toString()));
}

bool AppNoticeServices::serverMessagesHavePendingPopups() const
{
    const std::shared_ptr<ServerMessagesService> service = m_messages.lock();
    return service && !service->pendingPopups().isEmpty();
}

void AppNoticeServices::markServerMessagePopupsRead()
{
    // The override returns void, so no caller can await the task; it is handed off with the log
    // category and a description.
    if (const std::shared_ptr<ServerMessagesService> service = m_messages.lock())
        runDetached(service->markPopupsRead(), lcAppNotices, "marking the pop-up messages read");
}

AppLifecycleForwarding::AppLifecycleForwarding(std::weak_ptr<ConnectivityService> connectivity,
                                               std::weak_ptr<SyncPlayRuntimeCoordinator> syncPlay)
    : m_connectivity(std::move(connectivity)), m_syncPlay(std::move(syncPlay))
{
}

void AppLifecycleForwarding::syncPlayDidEnterBackground()
{
    if (const auto coordinator = m_syncPlay.lock())
        coordinator->appDidEnterBackground();
}

void AppLifecycleForwarding::syncPlayDidBecomeActive()
{
    if (const auto coordinator = m_syncPlay.lock())
        coordinator->appDidBecomeActive();
}

void AppLifecycleForwarding::connectivityAppResumed()
{
    if (const auto connectivity = m_connectivity.lock())
        connectivity->onAppResumed();
}

} // namespace tarvo
