#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class ServiceRegistry;
class WakeLock;

// The remaining application services, then the user-scoped group.
// evictArtwork drops every decoded size of an image address from the
// in-memory image caches; none when the application has no image pipeline.
void registerAppModule(ServiceRegistry &registry, std::function<void(const QString &)> evictArtwork = {},
                       QString movieDatabaseImageRoot = {});
// The one screensaver controller, made on first use: its idle countdown on the
// clock (empty: the system's), the display held through the wake lock
// (empty: the session bus's).
void registerScreensaverController(ServiceRegistry &registry, std::shared_ptr<Clock> clock = {},
                                   std::shared_ptr<WakeLock> wakeLock = {});
// The lazy update service over the registry's preference store and preferences.
void registerAppUpdateService(ServiceRegistry &registry);
// Tears the user-scoped group down and registers it afresh; nothing of the
// previous user's data survives into the next session.
void resetUserScopedSingletons(ServiceRegistry &registry);

} // namespace tarvo
