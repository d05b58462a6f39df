#pragma once

#include "util/services/service_registry.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace tarvo {

class AuthenticationStore;
class MediaServerClient;
class MediaServerClientFactory;
class MultiServerRepository;
class SessionRepository;

namespace registration_detail {
// The certificate fingerprint (hex SHA-256) the user confirmed for the
// session's server; empty when none.
QByteArray sessionCertificatePin(ServiceRegistry &registry);
QByteArray sessionCertificatePin(const SessionRepository &sessions, const AuthenticationStore &store);
// The client of a stored server: the application's, else the one the
// multi-server rows of that server were asked with (a server signed in to
// before this run); null when neither holds one.
std::shared_ptr<MediaServerClient> clientOfServer(const MediaServerClientFactory &clients,
                                                  const SessionService<MultiServerRepository> &multiServer,
                                                  const QString &serverId);
} // namespace registration_detail

// Whether self is the instance the registry hands out for T (true when T is no
// longer registered at all, so a repository built outside it keeps working).
template <class T>
bool isRegisteredInstance(ServiceRegistry &registry, const T *self)
{
    if (!registry.isRegistered<T>())
        return true;
    return registry.isCreated<T>() && registry.get<T>().get() == self;
}

// A check bound to the registry for one instance: false for good once the
// registry's run ended (the application shut down).
template <class T>
std::function<bool()> registeredInstanceCheck(ServiceRegistry &registry, const T *self)
{
    return [run = registry.ref(), self] {
        ServiceRegistry *registry = run.get();
        return registry && isRegisteredInstance<T>(*registry, self);
    };
}

// The user-scoped repositories as lazily created services of the registry,
// built for the session's active client (the registry's MediaServerClient).
// Each instance checks that it is still the registered one before it asks a
// server anything more.
void registerMultiServerRepository(ServiceRegistry &registry);
void registerUserViewsRepository(ServiceRegistry &registry);
void registerSearchRepository(ServiceRegistry &registry);
void registerItemMutationRepository(ServiceRegistry &registry);
// The card menu's and the item page's actions on an item of any signed-in server.
void registerItemUserActions(ServiceRegistry &registry);
void registerTmdbRepository(ServiceRegistry &registry);
void registerMdbListRepository(ServiceRegistry &registry);
void registerAnimeMarkerRepository(ServiceRegistry &registry);
void registerMediaBarRepository(ServiceRegistry &registry);
// The user's library scope and the row loaders of the session's client.
void registerLibraryScopeService(ServiceRegistry &registry);
void registerRowDataSource(ServiceRegistry &registry);
// The request-service repository over the session's client, keyed to the
// session's current user.
void registerSeerrRepository(ServiceRegistry &registry);

} // namespace tarvo
