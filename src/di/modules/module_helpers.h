#pragma once

#include "util/services/service_registry.h"

#include <memory>

namespace tarvo {

// A lazy singleton built by its default constructor, optionally disposed with
// its own dispose() when unregistered.
template <class T>
void registerLazyDefault(ServiceRegistry &registry, bool disposeOnUnregister = false)
{
    if (disposeOnUnregister)
        registry.registerLazySingleton<T>([] { return std::make_shared<T>(); }, [](T &service) { service.dispose(); });
    else
        registry.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}

template <class T>
void registerLazyDefaultIfAbsent(ServiceRegistry &registry)
{
    if (!registry.isRegistered<T>())
        registerLazyDefault<T>(registry);
}

} // namespace tarvo
