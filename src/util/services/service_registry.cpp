/*
 * Stores one entry per type and creates lazy instances on request. resolve() serves synchronous
 * requests, and resolveAsync() awaits asynchronous factories and leaves everything else to
 * resolve(). Factories can change the registry while they run, so both look the entry up again
 * afterwards and keep the result only if it is still the same entry. Every removal goes through
 * remove(), which runs the disposer.
 */
#include "util/services/service_registry.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace tarvo {

std::string ServiceRegistry::readableTypeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void ServiceRegistry::requireFor(std::type_index type, const std::string &name, const char *neededBy) const
{
    if (m_entries.count(type) == 0)
        throw MissingRequiredService(std::string(neededBy), name);
}

void ServiceRegistry::requireOne(std::type_index type, const std::string &name) const
{
    if (m_entries.count(type) == 0)
        throw ServiceNotRegistered("Required service is not registered: " + name, name);
}

void ServiceRegistry::put(std::type_index type, Entry entry)
{
    // Re-registering replaces the old entry; its instance is disposed like an
    // unregister would.
    remove(type);
    // Order numbers are not reused, so they give reset() its sequence and also tell a replaced
    // entry from its successor.
    entry.order = m_nextOrder++;
    m_entries.emplace(type, std::move(entry));
}

std::shared_ptr<void> ServiceRegistry::resolve(std::type_index type, const std::string &name)
{
    ++m_lookups;
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw ServiceNotRegistered("Service is not registered: " + name, name);
    Entry &entry = it->second;
    if (entry.instance)
        return entry.instance;
    if (entry.asyncFactory)
        throw ServiceNotRegistered("Service is asynchronous and not ready yet: " + name, name);
    if (entry.creating && *entry.creating)
        throw ServiceNotRegistered("Service depends on itself: " + name, name);
    // A fresh flag for each attempt does two jobs: its value exposes a factory that asks for its
    // own type, and its address identifies the entry after the factory returns.
    auto guard = std::make_shared<bool>(true);
    entry.creating = guard;
    auto factory = entry.factory; // the factory may register or unregister others
    std::shared_ptr<void> created;
    // Clearing the flag on failure lets a later request run the factory again instead of reporting
    // a self-dependency.
    try {
        created = factory();
    } catch (...) {
        *guard = false;
        throw;
    }
    *guard = false;
    it = m_entries.find(type);
    if (it == m_entries.end() || it->second.creating != guard)
        return created; // replaced while creating: hand out, keep nothing
    // A null result counts as not created, so the next request calls the factory again.
    it->second.instance = created;
    return created;
}

QCoro::Task<std::shared_ptr<void>> ServiceRegistry::resolveAsync(std::type_index type, std::string name)
{
    auto it = m_entries.find(type);
    // resolve() counts its own lookup, so the counter is raised here only on the asynchronous
    // path.
    if (it == m_entries.end() || !it->second.asyncFactory || it->second.instance)
        co_return resolve(type, name);
    ++m_lookups;
    // The factory and order are copied because the entry may be gone once the coroutine resumes;
    // the iterator must not be used after the await.
    auto factory = it->second.asyncFactory;
    const std::uint64_t order = it->second.order;
    std::shared_ptr<void> created = co_await factory();
    co_return storeAsyncResult(type, order, std::move(created));
}

// Two overlapping awaits each run the factory; the first to finish is stored and the second caller
// receives that instance, its own being dropped.
std::shared_ptr<void> ServiceRegistry::storeAsyncResult(std::type_index type, std::uint64_t order,
                                                        std::shared_ptr<void> created)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end() || it->second.order != order)
        return created; // unregistered or replaced meanwhile
    if (!it->second.instance)
        it->second.instance = std::move(created); // a concurrent await may have finished first
    return it->second.instance;
}

void ServiceRegistry::remove(std::type_index type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    // The entry leaves the map before its disposer runs, so a disposer that asks for the type
    // finds it unregistered. The local entry keeps the instance alive meanwhile.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (entry.instance && entry.disposer)
        entry.disposer(entry.instance.get());
}

// Runs no disposers; call reset() first where they matter.
ServiceRegistry::~ServiceRegistry() = default;

void ServiceRegistry::reset()
{
    // The types are collected first because remove() erases from the map being walked.
    std::vector<std::pair<std::uint64_t, std::type_index>> order;
    for (const auto &[type, entry] : m_entries)
        order.emplace_back(entry.order, type);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[_, type] : order)
        remove(type);
    // Replacing the token expires the weak pointers in earlier handles. It comes last, so
    // disposers can still use those handles.
    m_run = std::make_shared<int>(0);
}

} // namespace tarvo
