/*
 * Ties the Emby APIs together into one client that creates each of them when it is first asked
 * for. The accessors pass on the shared HTTP client and the suppliers from m_core, and the
 * finished objects live in m_slots as long as the client does. The users and views APIs reach each
 * other through callbacks into the client, guarded by a lifetime token. Administration is not
 * offered: those accessors throw, in line with the capabilities declared here.
 */
#include "server_emby/emby_media_server_client.h"

#include "api/emby_apis.h"

#include "server_core/authorization.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"

namespace tarvo {

// One slot per sub-interface, filled on first use.
struct EmbyMediaServerClient::Slots {
    std::unique_ptr<EmbyAuthApi> auth;
    std::unique_ptr<EmbyItemsApi> items;
    std::unique_ptr<EmbyImageApi> image;
    std::unique_ptr<EmbyTrickplayApi> trickplay;
    std::unique_ptr<EmbyUserLibraryApi> userLibrary;
    std::unique_ptr<EmbyUserViewsApi> userViews;
    std::unique_ptr<EmbyDisplayPreferencesApi> displayPreferences;
    std::unique_ptr<EmbyUsersApi> users;
};

// The slots start out empty, so constructing a client creates none of the APIs.
EmbyMediaServerClient::EmbyMediaServerClient(QString baseUrl, DeviceInfo deviceInfo, QByteArray pinnedCertificateSha256)
    : ServerClientBase(ServerType::emby, std::move(baseUrl), std::move(deviceInfo), kReceiveTimeout,
                       std::move(pinnedCertificateSha256), {QStringLiteral("/Velkora/ClientLog/Document"), "text/plain; charset=utf-8"})
    , m_slots(std::make_unique<Slots>())
{
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete Slots
// type.
EmbyMediaServerClient::~EmbyMediaServerClient() = default;

AuthApi &EmbyMediaServerClient::authApi()
{
    return lazy(m_slots->auth, [&] { return std::make_unique<EmbyAuthApi>(m_core.httpShared()); });
}

ItemsApi &EmbyMediaServerClient::itemsApi()
{
    return lazy(m_slots->items, [&] { return std::make_unique<EmbyItemsApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

ImageApi &EmbyMediaServerClient::imageApi()
{
    return lazy(m_slots->image, [&] { return std::make_unique<EmbyImageApi>(m_core.baseUrlSupplier(), m_core.tokenSupplier()); });
}

// The interface returns a pointer, but for Emby it is never null.
TrickplayApi *EmbyMediaServerClient::trickplayApi()
{
    return &lazy(m_slots->trickplay, [&] {
        return std::make_unique<EmbyTrickplayApi>(m_core.httpShared(), m_core.baseUrlSupplier(), m_core.tokenSupplier());
    });
}

UserLibraryApi &EmbyMediaServerClient::userLibraryApi()
{
    return lazy(m_slots->userLibrary, [&] { return std::make_unique<EmbyUserLibraryApi>(m_core.httpShared(), m_core.userIdSupplier()); });
}

UserViewsApi &EmbyMediaServerClient::userViewsApi()
{
    return lazy(m_slots->userViews, [&] {
        // The lookup is deferred until the views API needs it. The token is tested before this is
        // touched, as the callback may outlive the client, for instance in a coroutine that is
        // still waiting.
        auto users = [this, alive = m_lifetime.join()]() -> UsersApi & {
            if (!alive)
                throw StateError("The server client was disposed");
            return usersApi();
        };
        return std::make_unique<EmbyUserViewsApi>(m_core.httpShared(), m_core.userIdSupplier(), users);
    });
}

DisplayPreferencesApi &EmbyMediaServerClient::displayPreferencesApi()
{
    return lazy(m_slots->displayPreferences, [&] { return std::make_unique<EmbyDisplayPreferencesApi>(m_core.httpShared()); });
}

UsersApi &EmbyMediaServerClient::usersApi()
{
    return lazy(m_slots->users, [&] {
        // A change reported after the client is gone is ignored, since no cache is left to clear.
        // Here too the lookup waits until the call, so creating one API never starts creating the
        // other.
        auto changed = [this, alive = m_lifetime.join()]() {
            if (alive)
                static_cast<EmbyUserViewsApi &>(userViewsApi()).invalidateCache();
        };
        return std::make_unique<EmbyUsersApi>(m_core.httpShared(), m_core.userIdSupplier(), changed);
    });
}

const ServerCapabilities &EmbyMediaServerClient::capabilities() const
{
    // One constant shared by all clients of this type. Its flags must match the behaviour of the
    // APIs: quickConnect and administration are false because those calls are refused, and
    // mediaSegments is true because segments are derived from chapters. Designated initialisers
    // have to keep the order in which the fields are declared.
    static const ServerCapabilities emby{
        .productName = QStringLiteral("Emby"),
        .authorizationScheme = QString::fromLatin1(kEmbyAuthScheme),
        .tokenQueryKey = QStringLiteral("api_key"),
        .quickConnect = false,
        .administration = false,
        .metadataRefresh = false,
        .ultraHdFilter = false,
        .clientLogNeedsPlugin = true,
        .pluginSettingsStream = false,
        .mediaSegments = true,
        .syncPlay = false,
        .achievementsPlugin = false,
        .socket = {.path = QStringLiteral("/embywebsocket"),
                   .tokenQueryKey = QStringLiteral("api_key"),
                   .needsToken = true,
                   .sendsDeviceId = true,
                   .keepAliveOnOpen = std::nullopt,
                   .keepAliveAnnounced = true},
    };
    return emby;
}

namespace {
// Being noreturn, it lets the accessors below end without returning a reference they do not have.
[[noreturn]] void adminNotSupported() { throw UnsupportedOperationError(kAdminNotSupported); }
} // namespace

// Callers should look at the administration capability first, as each of these accessors throws at
// once and not only when a method of the API is used.
AdminSystemApi &EmbyMediaServerClient::adminSystemApi() { adminNotSupported(); }
AdminUsersApi &EmbyMediaServerClient::adminUsersApi() { adminNotSupported(); }
AdminLibraryApi &EmbyMediaServerClient::adminLibraryApi() { adminNotSupported(); }
AdminItemsApi &EmbyMediaServerClient::adminItemsApi() { adminNotSupported(); }
AdminEnvironmentApi &EmbyMediaServerClient::adminEnvironmentApi() { adminNotSupported(); }
AdminTasksApi &EmbyMediaServerClient::adminTasksApi() { adminNotSupported(); }
AdminPluginsApi &EmbyMediaServerClient::adminPluginsApi() { adminNotSupported(); }
AdminDevicesApi &EmbyMediaServerClient::adminDevicesApi() { adminNotSupported(); }
AdminApiKeysApi &EmbyMediaServerClient::adminApiKeysApi() { adminNotSupported(); }
AdminBackupApi &EmbyMediaServerClient::adminBackupApi() { adminNotSupported(); }
AdminLiveTvApi &EmbyMediaServerClient::adminLiveTvApi() { adminNotSupported(); }

} // namespace tarvo
