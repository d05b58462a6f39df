#pragma once

#include <QCoroTask>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tarvo {

// Raised when code asks for a service that is not registered, or asks
// synchronously for one whose asynchronous factory has not finished.
// `service()` names the service (its C++ type), empty when none is known.
class ServiceNotRegistered : public std::logic_error {
public:
    explicit ServiceNotRegistered(const std::string &what, std::string service = {})
        : std::logic_error(what), m_service(std::move(service))
    {
    }
    const std::string &service() const { return m_service; }

private:
    std::string m_service;
};

// Raised while the composition root builds a screen's services when a
// collaborator that screen requires is not registered: start-up stops with it.
class MissingRequiredService : public ServiceNotRegistered {
public:
    MissingRequiredService(std::string neededBy, std::string service)
        : ServiceNotRegistered(neededBy + " needs " + service + ", which is not registered", service),
          m_neededBy(std::move(neededBy))
    {
    }
    // Who cannot work without the service (a screen's or a service's name).
    const std::string &neededBy() const { return m_neededBy; }

private:
    std::string m_neededBy;
};

class ServiceRegistry;

// A registry as seen from something that may outlive its run (a detached
// flow, a client a coroutine still holds): null once the registry was reset
// at the end of its run, or destroyed.
class RegistryRef {
public:
    RegistryRef() = default;
    ServiceRegistry *get() const { return m_run.expired() ? nullptr : m_registry; }

private:
    friend class ServiceRegistry;
    RegistryRef(ServiceRegistry &registry, std::weak_ptr<const void> run) : m_registry(&registry), m_run(std::move(run)) {}
    ServiceRegistry *m_registry = nullptr;
    std::weak_ptr<const void> m_run;
};

// The instance a service has at each call, for services made again for every
// session (the signed-in user's repositories, the active server's client):
// the composition root hands a screen this handle instead of the registry.
// Null while none is registered (nobody signed in, for the server's client),
// and for good once the registry's run ended.
template <class T>
class SessionService {
public:
    SessionService() = default;
    std::shared_ptr<T> current() const;
    // For a service made asynchronously: awaits it (throws ServiceNotRegistered
    // while none is registered).
    QCoro::Task<std::shared_ptr<T>> currentAsync() const;

private:
    friend class ServiceRegistry;
    explicit SessionService(RegistryRef registry) : m_registry(std::move(registry)) {}
    RegistryRef m_registry;
};

// A service registry: singletons, lazy singletons created on first request,
// asynchronous lazy singletons, and disposers that run when a registration is
// removed. Keyed by type; lives on the UI thread. The composition root owns
// the application's registry; nothing below it reads one.
class ServiceRegistry {
public:
    template <class T>
    using Disposer = std::function<void(T &)>;

    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    template <class T>
    void registerSingleton(std::shared_ptr<T> service, Disposer<T> disposer = {})
    {
        Entry entry;
        entry.instance = std::static_pointer_cast<void>(service);
        entry.disposer = wrapDisposer(std::move(disposer));
        put(typeid(T), std::move(entry));
    }

    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory, Disposer<T> disposer = {})
    {
        Entry entry;
        entry.factory = [f = std::move(factory)]() { return std::static_pointer_cast<void>(f()); };
        entry.disposer = wrapDisposer(std::move(disposer));
        put(typeid(T), std::move(entry));
    }

    template <class T>
    void registerLazySingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> factory,
                                    Disposer<T> disposer = {})
    {
        Entry entry;
        entry.asyncFactory = [f = std::move(factory)]() -> QCoro::Task<std::shared_ptr<void>> {
            co_return std::static_pointer_cast<void>(co_await f());
        };
        entry.disposer = wrapDisposer(std::move(disposer));
        put(typeid(T), std::move(entry));
    }

    template <class T>
    bool isRegistered() const { return m_entries.count(typeid(T)) > 0; }

    // Throws ServiceNotRegistered naming the first of Ts that is not registered.
    template <class... Ts>
    void requireRegistered() const
    {
        (requireOne(typeid(Ts), typeName<Ts>()), ...);
    }

    // True when the service exists already (it was registered as a ready
    // instance or its factory has run).
    template <class T>
    bool isCreated() const
    {
        auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    // The instance, created on first request. Throws ServiceNotRegistered for an
    // unknown type and for an asynchronous entry that has not been awaited yet.
    template <class T>
    std::shared_ptr<T> get() { return std::static_pointer_cast<T>(resolve(typeid(T), typeName<T>())); }

    template <class T>
    T &ref() { return *get<T>(); }

    // The instance or null when the type is not registered.
    template <class T>
    std::shared_ptr<T> maybeGet()
    {
        if (isRegistered<T>())
            return get<T>();
        ++m_lookups;
        return nullptr;
    }

    // A collaborator neededBy (a screen, a service) cannot work without:
    // throws MissingRequiredService naming both when T is not registered.
    template <class T>
    std::shared_ptr<T> required(const char *neededBy)
    {
        requireFor(typeid(T), typeName<T>(), neededBy);
        return get<T>();
    }

    // The per-session instance of T at each call. Registered now, or
    // MissingRequiredService naming neededBy: user-scoped services are
    // registered for the whole run and only remade.
    template <class T>
    SessionService<T> perSession(const char *neededBy)
    {
        requireFor(typeid(T), typeName<T>(), neededBy);
        return SessionService<T>(ref());
    }
    // The same without the check, for a service that exists only while a
    // session does (the active server's client) or that a later module
    // registers: null at each call while none is registered.
    template <class T>
    SessionService<T> whenRegistered() { return SessionService<T>(ref()); }

    // This registry for as long as its run lasts (see RegistryRef).
    RegistryRef ref() { return RegistryRef(*this, m_run); }

    // Awaits an asynchronous entry's factory; synchronous entries answer at once.
    template <class T>
    QCoro::Task<std::shared_ptr<T>> getAsync()
    {
        auto any = co_await resolveAsync(typeid(T), typeName<T>());
        co_return std::static_pointer_cast<T>(any);
    }

    // Removes a registration; an existing instance's disposer runs first.
    // Unregistering an unknown type does nothing.
    template <class T>
    void unregister() { remove(typeid(T)); }

    // Drops every registration, running the disposers of existing instances in
    // the reverse order of registration. This ends the registry's run: the
    // handles given out before (RegistryRef, SessionService) see nothing
    // afterwards, also of what is registered again.
    void reset();

    std::size_t size() const { return m_entries.size(); }
    // How often a service was asked for (get, maybeGet, required, getAsync,
    // a session service's current instance), found or not: what a flow that
    // runs on collaborators it was handed asks of the registry stays still.
    std::uint64_t lookups() const { return m_lookups; }

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
        std::function<QCoro::Task<std::shared_ptr<void>>()> asyncFactory;
        std::function<void(void *)> disposer;
        std::shared_ptr<bool> creating;
        std::uint64_t order = 0;
    };

    template <class T>
    static std::function<void(void *)> wrapDisposer(Disposer<T> disposer)
    {
        if (!disposer)
            return {};
        return [d = std::move(disposer)](void *p) { d(*static_cast<T *>(p)); };
    }

    template <class T>
    static std::string typeName() { return readableTypeName(typeid(T)); }
    static std::string readableTypeName(const std::type_info &type);
    void requireOne(std::type_index type, const std::string &name) const;
    void requireFor(std::type_index type, const std::string &name, const char *neededBy) const;

    void put(std::type_index type, Entry entry);
    std::shared_ptr<void> resolve(std::type_index type, const std::string &name);
    QCoro::Task<std::shared_ptr<void>> resolveAsync(std::type_index type, std::string name);
    std::shared_ptr<void> storeAsyncResult(std::type_index type, std::uint64_t order, std::shared_ptr<void> created);
    void remove(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
    std::uint64_t m_lookups = 0;
    std::shared_ptr<const void> m_run = std::make_shared<int>(0);
};

template <class T>
std::shared_ptr<T> SessionService<T>::current() const
{
    ServiceRegistry *registry = m_registry.get();
    return registry ? registry->template maybeGet<T>() : nullptr;
}

template <class T>
QCoro::Task<std::shared_ptr<T>> SessionService<T>::currentAsync() const
{
    ServiceRegistry *registry = m_registry.get();
    if (!registry)
        throw ServiceNotRegistered("No registry behind the session service");
    co_return co_await registry->template getAsync<T>();
}

} // namespace tarvo
