/*
 * Ties the Jellyfin API classes together behind one client object. It describes what the server
 * supports and hands out the sub-interfaces, each created on first use and then kept in a slot of
 * its own. Nearly all of them are built on the same shared HTTP client from m_core, so they send
 * through one connection setup. The returned references and the SyncPlay pointer refer to objects
 * owned by the client and must not be used after it is destroyed.
 */
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "api/jellyfin_admin_apis.h"
#include "api/jellyfin_apis.h"
#include "api/jellyfin_syncplay_api.h"

#include "server_core/authorization.h"

namespace tarvo {

// Shared code reads this table for the differences between servers, so a feature of this server is
// switched here.
const ServerCapabilities &JellyfinMediaServerClient::capabilities() const
{
    // A function-local static: built once on the first call, with initialization that is safe
    // across threads, and shared by all clients of this type. That is why a reference can be
    // returned. Designated initializers must follow the order in which the fields are declared.
    static const ServerCapabilities jellyfin{
        .productName = QStringLiteral("Jellyfin"),
        .authorizationScheme = QString::fromLatin1(kJellyfinAuthScheme),
        .tokenQueryKey = QStringLiteral("ApiKey"),
        .quickConnect = true,
        .administration = true,
        .metadataRefresh = true,
        .ultraHdFilter = true,
        .clientLogNeedsPlugin = false,
        .pluginSettingsStream = true,
        .mediaSegments = true,
        .syncPlay = true,
        .achievementsPlugin = true,
        .socket = {.path = QStringLiteral("/socket"),
                   .tokenQueryKey = QStringLiteral("ApiKey"),
                   .needsToken = false,
                   .sendsDeviceId = false,
                   .keepAliveOnOpen = std::chrono::seconds(30),
                   .keepAliveAnnounced = false},
    };
    return jellyfin;
}

// One slot per sub-interface, filled on first use.
struct JellyfinMediaServerClient::Slots {
    // Slots hold the concrete types, while the accessors return the interfaces. An empty pointer
    // means that the interface has not been asked for yet. A new sub-interface needs a slot here
    // and an accessor below.
    std::unique_ptr<JellyfinAuthApi> auth;
    std::unique_ptr<JellyfinItemsApi> items;
    std::unique_ptr<JellyfinImageApi> image;
    std::unique_ptr<JellyfinUserLibraryApi> userLibrary;
    std::unique_ptr<JellyfinUserViewsApi> userViews;
    std::unique_ptr<JellyfinDisplayPreferencesApi> displayPreferences;
    std::unique_ptr<JellyfinUsersApi> users;
    std::unique_ptr<JellyfinSyncPlayApi> syncPlay;
    // The admin classes come from their own header and follow the same pattern as the rest.
    std::unique_ptr<JellyfinAdminSystemApi> adminSystem;
    std::unique_ptr<JellyfinAdminUsersApi> adminUsers;
    std::unique_ptr<JellyfinAdminLibraryApi> adminLibrary;
    std::unique_ptr<JellyfinAdminItemsApi> adminItems;
    std::unique_ptr<JellyfinAdminEnvironmentApi> adminEnvironment;
    std::unique_ptr<JellyfinAdminTasksApi> adminTasks;
    std::unique_ptr<JellyfinAdminPluginsApi> adminPlugins;
    std::unique_ptr<JellyfinAdminDevicesApi> adminDevices;
    std::unique_ptr<JellyfinAdminApiKeysApi> adminApiKeys;
    std::unique_ptr<JellyfinAdminBackupApi> adminBackup;
    std::unique_ptr<JellyfinAdminLiveTvApi> adminLiveTv;
};

// The base class receives the server type, address, device data, receive timeout and certificate
// pin, along with the path and content type for client logs. The slots start out empty, so no
// sub-interface is built here.
JellyfinMediaServerClient::JellyfinMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256)
    : ServerClientBase(ServerType::jellyfin, std::move(baseUrl), std::move(deviceInfo), kReceiveTimeout,
                       std::move(pinnedCertificateSha256), {QStringLiteral("/ClientLog/Document"), "text/plain"})
    , m_slots(std::make_unique<Slots>())
{
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the full definition
// of Slots, which exists in this file alone.
JellyfinMediaServerClient::~JellyfinMediaServerClient() = default;

AuthApi &JellyfinMediaServerClient::authApi()
{
    // The lambda captures by reference and is meant to run during this call, when the slot is
    // still empty. Later calls return the object already in the slot.
    return lazy(m_slots->auth, [&] { return std::make_unique<JellyfinAuthApi>(m_core.httpShared()); });
}

ItemsApi &JellyfinMediaServerClient::itemsApi()
{
    // Passes the supplier and not a user id, so the object can be created before sign-in and still
    // see the current user later. As the object is kept, its genre cache lasts as long as this
    // client.
    return lazy(m_slots->items, [&] { return std::make_unique<JellyfinItemsApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

ImageApi &JellyfinMediaServerClient::imageApi()
{
    // Needs no HTTP client because it just composes addresses. It keeps the base URL it was given
    // at first use.
    return lazy(m_slots->image, [&] { return std::make_unique<JellyfinImageApi>(baseUrl()); });
}

UserLibraryApi &JellyfinMediaServerClient::userLibraryApi()
{
    return lazy(m_slots->userLibrary, [&] { return std::make_unique<JellyfinUserLibraryApi>(m_core.httpShared()); });
}

UserViewsApi &JellyfinMediaServerClient::userViewsApi()
{
    return lazy(m_slots->userViews, [&] { return std::make_unique<JellyfinUserViewsApi>(m_core.httpShared()); });
}

DisplayPreferencesApi &JellyfinMediaServerClient::displayPreferencesApi()
{
    return lazy(m_slots->displayPreferences, [&] { return std::make_unique<JellyfinDisplayPreferencesApi>(m_core.httpShared()); });
}

UsersApi &JellyfinMediaServerClient::usersApi()
{
    return lazy(m_slots->users, [&] { return std::make_unique<JellyfinUsersApi>(m_core.httpShared()); });
}

SyncPlayApi *JellyfinMediaServerClient::syncPlayApi()
{
    // The interface returns a pointer here, unlike its neighbours. This client has SyncPlay, in
    // line with the capability table, so the pointer is never null.
    return &lazy(m_slots->syncPlay, [&] { return std::make_unique<JellyfinSyncPlayApi>(m_core.httpShared()); });
}

// Having the admin accessors costs nothing for a user who never opens them, since each object is
// made on its first request. This and the accessors below differ in slot and class alone.
AdminSystemApi &JellyfinMediaServerClient::adminSystemApi()
{
    return lazy(m_slots->adminSystem, [&] { return std::make_unique<JellyfinAdminSystemApi>(m_core.httpShared()); });
}

AdminUsersApi &JellyfinMediaServerClient::adminUsersApi()
{
    return lazy(m_slots->adminUsers, [&] { return std::make_unique<JellyfinAdminUsersApi>(m_core.httpShared()); });
}

AdminLibraryApi &JellyfinMediaServerClient::adminLibraryApi()
{
    return lazy(m_slots->adminLibrary, [&] { return std::make_unique<JellyfinAdminLibraryApi>(m_core.httpShared()); });
}

AdminItemsApi &JellyfinMediaServerClient::adminItemsApi()
{
    return lazy(m_slots->adminItems, [&] { return std::make_unique<JellyfinAdminItemsApi>(m_core.httpShared()); });
}

AdminEnvironmentApi &JellyfinMediaServerClient::adminEnvironmentApi()
{
    return lazy(m_slots->adminEnvironment, [&] { return std::make_unique<JellyfinAdminEnvironmentApi>(m_core.httpShared()); });
}

AdminTasksApi &JellyfinMediaServerClient::adminTasksApi()
{
    return lazy(m_slots->adminTasks, [&] { return std::make_unique<JellyfinAdminTasksApi>(m_core.httpShared()); });
}

AdminPluginsApi &JellyfinMediaServerClient::adminPluginsApi()
{
    return lazy(m_slots->adminPlugins, [&] { return std::make_unique<JellyfinAdminPluginsApi>(m_core.httpShared()); });
}

AdminDevicesApi &JellyfinMediaServerClient::adminDevicesApi()
{
    return lazy(m_slots->adminDevices, [&] { return std::make_unique<JellyfinAdminDevicesApi>(m_core.httpShared()); });
}

AdminApiKeysApi &JellyfinMediaServerClient::adminApiKeysApi()
{
    return lazy(m_slots->adminApiKeys, [&] { return std::make_unique<JellyfinAdminApiKeysApi>(m_core.httpShared()); });
}

AdminBackupApi &JellyfinMediaServerClient::adminBackupApi()
{
    return lazy(m_slots->adminBackup, [&] { return std::make_unique<JellyfinAdminBackupApi>(m_core.httpShared()); });
}

// Like the other admin interfaces it shares the HTTP client, so it needs no sign-in data of its
// own.
AdminLiveTvApi &JellyfinMediaServerClient::adminLiveTvApi()
{
    return lazy(m_slots->adminLiveTv, [&] { return std::make_unique<JellyfinAdminLiveTvApi>(m_core.httpShared()); });
}

} // namespace tarvo
