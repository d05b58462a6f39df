#pragma once

namespace tarvo {

class ServiceRegistry;

// The remaining application services, then the user-scoped group.
void registerAppModule(ServiceRegistry &registry);
// The lazy update service over the registry's preference store and preferences.
void registerAppUpdateService(ServiceRegistry &registry);
// Tears the user-scoped group down and registers it afresh; nothing of the
// previous user's data survives into the next session.
void resetUserScopedSingletons(ServiceRegistry &registry);

} // namespace tarvo
