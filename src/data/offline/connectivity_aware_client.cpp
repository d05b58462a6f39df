/*
 * Chooses between the wrapped server client and the offline substitutes at the moment an interface
 * is asked for. The constructor builds the item, image, view and library substitutes once, over
 * one catalogue; those for users and display preferences are shared instances. A reference already
 * handed out does not switch when the connection changes, so callers should ask again for each
 * use. Failures of the wrapped client travel through an interceptor to the hook, which may change
 * the answer for the next read.
 */
#include "data/offline/connectivity_aware_client.h"

#include "data/offline/offline_catalog.h"
#include "data/offline/offline_interfaces.h"
#include "data/offline/offline_items_api.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "data/services/sync_service.h"
#include "util/device/platform_detection.h"

#include <server_core/http_client.h>
#include <server_core/server_client_base.h>

#include <stdexcept>

namespace tarvo {

namespace {

// Passes every failure on; a time-out or a missing connection is told first.
class UnansweredRequests final : public Interceptor {
public:
    UnansweredRequests(QString baseUrl, std::function<void(const QString &)> tell)
        : m_baseUrl(std::move(baseUrl)), m_tell(std::move(tell))
    {
    }
    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        if (error.exception.isNetworkFailure())
            m_tell(m_baseUrl);
        co_return ErrorDecision::next(std::move(error));
    }

private:
    // Copied at construction, so the hook is given this address for as long as the interceptor
    // lives.
    QString m_baseUrl;
    std::function<void(const QString &)> m_tell;
};

} // namespace

bool shouldUseOfflineCatalog(const ConnectivityService *connectivity)
{
    if (!PlatformDetection::supportsOfflineDownloads())
        return false;
    if (!connectivity)
        return false;
    return !connectivity->isServerUsable();
}

// Takes the pointer by value because the coroutine frame must keep the service alive across the
// wait.
QCoro::Task<bool> shouldUseOfflineCatalogNow(std::shared_ptr<ConnectivityService> connectivity,
                                             std::chrono::milliseconds limit)
{
    // A server that already counts as usable returns here without any wait.
    if (!shouldUseOfflineCatalog(connectivity.get()))
        co_return false;
    const bool usable = co_await connectivity->confirmUsable(limit);
    co_return !usable;
}

ConnectivityAwareMediaServerClient::ConnectivityAwareMediaServerClient(std::shared_ptr<MediaServerClient> inner,
                                                                       Parts parts)
    : m_inner(std::move(inner)), m_parts(std::move(parts))
{
    // Checked before the substitutes are built, since the pointers are dereferenced below. The
    // image folder, parental filter and hook are not required here.
    if (!m_inner || !m_parts.catalog || !m_parts.repository || !m_parts.ratings || !m_parts.useOffline)
        throw std::invalid_argument("the offline client needs the client, the catalogue, the repository, the "
                                    "pending ratings and the offline test");
    m_items = std::make_unique<OfflineItemsApi>(*m_parts.catalog, m_parts.imageFolder, m_parts.parentalFilter);
    m_images = std::make_unique<OfflineImageApi>(*m_parts.catalog, m_inner->imageApi());
    m_views = std::make_unique<OfflineUserViewsApi>(*m_parts.catalog, m_parts.parentalFilter);
    m_library = std::make_unique<OfflineUserLibraryApi>(*m_parts.catalog, *m_parts.ratings, *m_parts.repository,
                                                        m_parts.parentalFilter);
    // A client of another base class gets no interceptor, so the hook hears nothing from it. The
    // interceptor holds copies and no pointer to this object, so it may outlive it.
    if (auto *stock = dynamic_cast<ServerClientBase *>(m_inner.get()); stock && m_parts.unanswered)
        stock->http().addInterceptor(std::make_shared<UnansweredRequests>(m_inner->baseUrl(), m_parts.unanswered));
}

// Defined here because the unique_ptr members need their complete types, which the header only
// forward-declares.
ConnectivityAwareMediaServerClient::~ConnectivityAwareMediaServerClient() = default;

ItemsApi &ConnectivityAwareMediaServerClient::itemsApi() { return offline() ? *m_items : m_inner->itemsApi(); }

ImageApi &ConnectivityAwareMediaServerClient::imageApi() { return offline() ? *m_images : m_inner->imageApi(); }

UserLibraryApi &ConnectivityAwareMediaServerClient::userLibraryApi()
{
    return offline() ? *m_library : m_inner->userLibraryApi();
}

UserViewsApi &ConnectivityAwareMediaServerClient::userViewsApi()
{
    return offline() ? *m_views : m_inner->userViewsApi();
}

UsersApi &ConnectivityAwareMediaServerClient::usersApi()
{
    return offline() ? OfflineUsersApi::shared() : m_inner->usersApi();
}

DisplayPreferencesApi &ConnectivityAwareMediaServerClient::displayPreferencesApi()
{
    return offline() ? static_cast<DisplayPreferencesApi &>(OfflineDisplayPreferencesApi::shared())
                     : m_inner->displayPreferencesApi();
}

TrickplayApi *ConnectivityAwareMediaServerClient::trickplayApi()
{
    // Offline the result is null, so callers must test it.
    return offline() ? nullptr : m_inner->trickplayApi();
}

} // namespace tarvo
