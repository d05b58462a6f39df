/*
 * Keeps two flags over the cache's change signal: m_stale, set by a change heard outside a
 * refresh, and m_syncing, set from refresh() until synced() clears both.
 */
#include "data/services/user_data_overlay.h"

#include "data/services/user_data_sync.h"
#include "server_core/media_server_client.h"

namespace tarvo {

UserDataOverlay::UserDataOverlay(UserDataSync *cache, QObject *owner, std::function<void(const UserDataSync &)> apply)
    : m_cache(cache)
{
    if (!m_cache)
        return;
    m_connection = QObject::connect(m_cache, &UserDataSync::changed, owner, [this, apply = std::move(apply)] {
        if (!m_cache)
            return;
        apply(*m_cache);
        if (!m_syncing)
            m_stale = true;
    });
}

UserDataOverlay::~UserDataOverlay() { stop(); }

bool UserDataOverlay::needsSync() const { return m_cache && m_stale && !m_syncing; }

// Needs a living cache; needsSync() is false without one, so ask it first.
QCoro::Task<UserDataOverlay::Refreshed> UserDataOverlay::refresh(std::shared_ptr<MediaServerClient> client, QStringList ids)
{
    const QPointer<UserDataSync> cache = m_cache;
    m_syncing = true;
    Refreshed outcome;
    try {
        co_await cache->refreshFromServer(client, ids);
    } catch (const std::exception &) {
        outcome.failure = std::current_exception();
    }
    // Only locals are used after the wait, since the overlay may be gone; m_syncing thus stays set
    // until the owner calls synced().
    co_return outcome;
}

void UserDataOverlay::synced()
{
    m_syncing = false;
    m_stale = false;
}

void UserDataOverlay::stop() { QObject::disconnect(m_connection); }

} // namespace tarvo
