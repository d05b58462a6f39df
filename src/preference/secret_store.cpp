/*
 * Implements the SecretStore coroutines over a hash in memory, without awaiting anything; set
 * replaces the value under an existing key, and removing an unknown key does nothing.
 */
#include "preference/secret_store.h"
#include <async_support/co_return_copy.h>

namespace tarvo {

QCoro::Task<std::optional<QString>> MemorySecretStore::get(const QString &key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        co_return std::nullopt;
    co_return copyOf(*it);
}

QCoro::Task<void> MemorySecretStore::set(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(const QString &key)
{
    m_values.remove(key);
    co_return;
}

} // namespace tarvo
