#pragma once

// Retro artwork bytes in memory for the transport's users: reads counted,
// removal made to fail on demand.

#include "data/games/retro_artwork_disk_cache.h"

#include <QHash>

#include <stdexcept>

namespace tarvo::test {

class MemoryArtworkCache : public games::RetroArtworkByteCache {
public:
    QHash<QString, QByteArray> held; // by storage key
    bool failRemoval = false;
    int reads = 0;

    QCoro::Task<std::optional<QByteArray>> get(games::RetroArtworkCacheKey key) override
    {
        ++reads;
        const auto it = held.constFind(key.storageKey());
        co_return it == held.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    QCoro::Task<bool> put(games::RetroArtworkCacheKey key, QByteArray bytes) override
    {
        held.insert(key.storageKey(), bytes);
        co_return true;
    }
    QCoro::Task<std::optional<QByteArray>> remove(games::RetroArtworkCacheKey key) override
    {
        if (failRemoval)
            throw std::runtime_error("disk gone");
        held.remove(key.storageKey());
        co_return std::nullopt;
    }
    QCoro::Task<void> dispose() override { co_return; }
};

} // namespace tarvo::test
