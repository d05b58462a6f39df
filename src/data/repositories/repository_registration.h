#pragma once

namespace tarvo {

class ServiceRegistry;

// The user-scoped repositories as lazily created services of the registry,
// built for the session's active client (the registry's MediaServerClient).
// Each instance checks that it is still the registered one before it asks a
// server anything more.
void registerMultiServerRepository(ServiceRegistry &registry);
void registerUserViewsRepository(ServiceRegistry &registry);
void registerSearchRepository(ServiceRegistry &registry);
void registerItemMutationRepository(ServiceRegistry &registry);
void registerTmdbRepository(ServiceRegistry &registry);
void registerMdbListRepository(ServiceRegistry &registry);
void registerAnimeMarkerRepository(ServiceRegistry &registry);
void registerMediaBarRepository(ServiceRegistry &registry);
// The request-service repository over the session's client, keyed to the
// session's current user.
void registerSeerrRepository(ServiceRegistry &registry);

} // namespace tarvo
