#pragma once

#include <QString>

#include <functional>

namespace tarvo {

class ServiceRegistry;

// The remaining application services, then the user-scoped group.
// evictArtwork drops every decoded size of an image address from the
// in-memory image caches; none when the application has no image pipeline.
void registerAppModule(ServiceRegistry &registry, std::function<void(const QString &)> evictArtwork = {},
                       QString movieDatabaseImageRoot = {});
// The lazy update service over the registry's preference store and preferences.
void registerAppUpdateService(ServiceRegistry &registry);
// Tears the user-scoped group down and registers it afresh; nothing of the
// previous user's data survives into the next session.
void resetUserScopedSingletons(ServiceRegistry &registry);

} // namespace tarvo
