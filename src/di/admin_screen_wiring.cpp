#include "di/admin_screen_wiring.h"

#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_filesystem.h"
#include "data/admin/admin_users_repository.h"
#include "data/admin/metadata_editor_repository.h"
#include "data/admin/admin_devices_repository.h"
#include "data/admin/admin_settings_repository.h"
#include "data/admin/admin_libraries_repository.h"
#include "data/admin/admin_plugins_repository.h"
#include "platform/external_url.h"
#include "data/admin/admin_maintenance_repository.h"
#include "data/admin/dashboard_load.h"
#include "data/admin/livetv/live_tv_admin_repository.h"
#include "data/admin/media_analytics.h"
#include "preference/user_preferences.h"
#include "ui/components/admin/admin_clipboard.h"
#include "ui/components/admin/admin_services.h"
#include "ui/navigation/app_router.h"
#include "util/services/service_registry.h"

#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/server_capabilities.h>
#include <typed_preference_store/preference_store.h>
#include <async_support/clock.h>

#include <async_support/clock.h>

#include <QPointer>

namespace tarvo {

namespace {

// The hub's cached library list (a list read before is used as it is).
QCoro::Task<QList<VirtualFolderInfo>> librariesOfHub(std::shared_ptr<AdminDataHub> hub)
{
    if (!hub)
        throw StateError("No active server clients");
    co_return co_await hub->libraries().settled();
}

} // namespace

void registerAdminDataHub(ServiceRegistry &r)
{
    r.registerLazySingleton<AdminDataHub>(
        [&r] {
            AdminDataHub::Collaborators c;
            const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>("Administration");
            c.activeClient = [clients] { return clients->activeClientOrNull(); };
            c.socket = r.maybeGet<SocketHandler>().get(); // absent in background runs
            return std::make_shared<AdminDataHub>(std::move(c));
        },
        [](AdminDataHub &hub) { hub.drop(); });
    // The signed-in user's content analytics: forgotten on a server or user switch.
    r.registerLazySingleton<MediaAnalyticsScanner>(
        [&r] {
            MediaAnalyticsScanner::Collaborators c;
            const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>("Administration");
            c.activeClient = [clients] { return clients->activeClientOrNull(); };
            const SessionService<AdminDataHub> hub = r.perSession<AdminDataHub>("Administration");
            c.libraries = [hub] { return librariesOfHub(hub.current()); };
            c.store = r.get<PreferenceStore>().get();
            return std::make_shared<MediaAnalyticsScanner>(std::move(c));
        },
        [](MediaAnalyticsScanner &scanner) { scanner.drop(); });
}

std::unique_ptr<AdminServices> adminServices(ServiceRegistry &registry, AppRouter &router)
{
    const char *const who = "Administration";
    auto services = std::make_unique<AdminServices>(nullptr);
    AdminCollaborators &parts = services->parts;
    const SessionService<AdminDataHub> hub = registry.perSession<AdminDataHub>(who);
    parts.hub = [hub] { return hub.current(); };
    parts.preferences = registry.required<UserPreferences>(who);
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    const auto activeClient = [clients] { return clients->activeClientOrNull(); };
    parts.filesystem = serverFilesystemSource(activeClient);
    parts.administrationSupported = [activeClient] {
        const std::shared_ptr<MediaServerClient> client = activeClient();
        return client && client->capabilities().administration;
    };
    auto dashboard = std::make_shared<AdminDashboardSource>();
    dashboard->activeClient = activeClient;
    dashboard->clock = Clock::system();
    dashboard->socket = registry.maybeGet<SocketHandler>().get(); // absent in background runs
    const SessionService<MediaAnalyticsScanner> analytics = registry.perSession<MediaAnalyticsScanner>(who);
    dashboard->analytics = [analytics] { return analytics.current(); };
    parts.dashboard = dashboard;

    // Leaving the area when the user behind it changes or loses the right.
    const std::shared_ptr<UserRepository> users = registry.required<UserRepository>(who);
    parts.users = std::make_shared<AdminUsersRepository>(AdminUsersRepository::Collaborators{activeClient, parts.hub});
    parts.metadata = std::make_shared<MetadataEditorRepository>(MetadataEditorRepository::Collaborators{activeClient});
    parts.signedInUserId = [users] {
        const std::optional<PrivateUser> user = users->currentUser();
        return user ? user->id : QString();
    };
    parts.devices = std::make_shared<AdminDevicesRepository>(AdminDevicesRepository::Collaborators{activeClient, parts.hub});
    parts.clock = Clock::system();
    parts.settings = std::make_shared<AdminSettingsRepository>(AdminSettingsRepository::Collaborators{activeClient});
    parts.liveTv = std::make_shared<LiveTvAdminRepository>(LiveTvAdminRepository::Collaborators{activeClient});
    parts.libraries = std::make_shared<AdminLibrariesRepository>(AdminLibrariesRepository::Collaborators{activeClient, parts.hub});
    AdminPluginsRepository::Collaborators pluginParts{activeClient, parts.hub, {}};
    pluginParts.openInBrowser = [clock = parts.clock](QString address) { return external_url::open(std::move(address), clock); };
    parts.plugins = std::make_shared<AdminPluginsRepository>(std::move(pluginParts));
    parts.maintenance =
        std::make_shared<AdminMaintenanceRepository>(AdminMaintenanceRepository::Collaborators{activeClient, parts.hub});
    parts.clipboard = AdminClipboard::system();
    QPointer<AppRouter> guardedRouter = &router;
    const auto userKey = [](const std::optional<PrivateUser> &user) {
        return user ? user->serverId + u'/' + user->id : QString();
    };
    auto shownUser = std::make_shared<QString>(userKey(users->currentUser()));
    QObject::connect(users.get(), &UserRepository::currentUserChanged, services.get(),
                     [guardedRouter, shownUser, userKey](const std::optional<PrivateUser> &user) {
                         const QString key = userKey(user);
                         const bool sameUser = key == *shownUser;
                         *shownUser = key;
                         const bool administrator = user && user->isAdministrator.value_or(false);
                         if (guardedRouter && guardedRouter->path().startsWith(QLatin1String("/admin")) &&
                             (!sameUser || !administrator))
                             guardedRouter->go(QStringLiteral("/home"));
                     });
    return services;
}

} // namespace tarvo
