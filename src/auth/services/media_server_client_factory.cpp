/*
 * Keeps one client per server id in an ordered list whose last entry counts as the most recent.
 * obtain() makes a missing client, ties it to the shared token rejections, wraps it, files it and
 * tells the listeners; the lookups then search the list by id or address. The application's
 * current client comes from a registered callback instead and may differ from the last entry.
 * Ownership is shared with callers, so a removed client is disposed while others may still hold
 * it.
 */
#include "auth/services/media_server_client_factory.h"

#include "auth/services/token_rejections.h"
#include "util/net/server_url.h"

#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#if __has_include("server_jellyfin/jellyfin_media_server_client.h")
#include "server_jellyfin/jellyfin_media_server_client.h"
#define TARVO_HAVE_JELLYFIN_CLIENT 1
#endif
#if __has_include("server_emby/emby_media_server_client.h")
#include "server_emby/emby_media_server_client.h"
#define TARVO_HAVE_EMBY_CLIENT 1
#endif

namespace tarvo {

MediaServerClientFactory::MediaServerClientFactory(DeviceInfo device, Creator creator)
    : m_device(std::move(device))
    , m_creator(creator ? std::move(creator) : defaultCreator())
    , m_rejections(std::make_shared<TokenRejections>())
{
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::getClient(const QString &address, const QString &serverId,
                                                                       ServerType type,
                                                                       const QByteArray &pinnedCertificateSha256)
{
    return obtain(address, serverId, type, pinnedCertificateSha256, true);
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::getClientBeside(const QString &address,
                                                                             const QString &serverId, ServerType type,
                                                                             const QByteArray &pinnedCertificateSha256)
{
    return obtain(address, serverId, type, pinnedCertificateSha256, false);
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::obtain(const QString &address, const QString &serverId,
                                                                    ServerType type,
                                                                    const QByteArray &pinnedCertificateSha256,
                                                                    bool mostRecent)
{
    // The id alone decides: for a known server the address, kind and pin passed in are ignored,
    // and its place in the list stays as it was.
    for (const auto &entry : m_clients)
        if (entry.first == serverId)
            return entry.second;
    std::shared_ptr<MediaServerClient> client =
        m_creator(type, normalizeServerBaseUrl(address), m_device, pinnedCertificateSha256);
    // Watched before wrapping, so the rejections attach to the raw client and not to an offline
    // wrapper. If the creator throws, nothing has been filed yet.
    TokenRejections::watch(*client, serverId, m_rejections);
    if (m_wrapper)
        client = m_wrapper(client);
    // With A and B listed, getClient for C gives A, B, C and makes C the most recent;
    // getClientBeside gives C, A, B and leaves B so. In an empty list C is the most recent either
    // way.
    if (mostRecent)
        m_clients.append({serverId, client});
    else
        m_clients.prepend({serverId, client});
    // Walks a copy, because a listener may add another one from within clientAdded. The client is
    // already filed, so a listener can look it up.
    const QList<std::weak_ptr<ClientListener>> listeners = m_listeners;
    for (const std::weak_ptr<ClientListener> &weak : listeners) {
        if (const std::shared_ptr<ClientListener> listener = weak.lock())
            listener->clientAdded(serverId, client);
    }
    m_listeners.removeIf([](const std::weak_ptr<ClientListener> &weak) { return weak.expired(); });
    return client;
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::getClientIfExists(const QString &key) const
{
    for (const auto &entry : m_clients)
        if (entry.first == key)
            return entry.second;
    // A key without "://" was only worth trying as an id. For an address both sides are
    // normalised, so spellings that normalise alike still match.
    if (!key.contains(QLatin1String("://")))
        return nullptr;
    const QString wanted = normalizeServerBaseUrl(key);
    for (const auto &entry : m_clients)
        if (normalizeServerBaseUrl(entry.second->baseUrl()) == wanted)
            return entry.second;
    return nullptr;
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::getActiveClient() const
{
    if (m_clients.isEmpty())
        throw StateError("No active server clients");
    return m_clients.last().second;
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::activeClientOrNull() const
{
    return m_clients.isEmpty() ? nullptr : m_clients.last().second;
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::clientForServerOrActive(const QString &serverId) const
{
    if (!serverId.isEmpty())
        if (auto client = getClientIfExists(serverId))
            return client;
    // An empty or unknown id falls back on the application's client, not on the last list entry; a
    // missing callback and a null answer both end in the StateError.
    auto current = m_applicationClient ? m_applicationClient() : nullptr;
    if (!current)
        throw StateError("No active server client");
    return current;
}

std::shared_ptr<MediaServerClient> MediaServerClientFactory::clientOfItem(const QString &serverKey) const
{
    // Once a callback is set its answer is final, even when null; the most recent client stands in
    // only without one.
    if (serverKey.isEmpty())
        return m_applicationClient ? m_applicationClient() : activeClientOrNull();
    if (auto client = getClientIfExists(serverKey))
        return client;
    return m_clients.size() == 1 ? m_clients.first().second : nullptr;
}

MediaServerClient *MediaServerClientFactory::unwrap(MediaServerClient *client) const
{
    return m_unwrapper ? m_unwrapper(client) : client;
}

QString MediaServerClientFactory::serverIdOf(const MediaServerClient &client) const
{
    // The const_cast serves pointer comparison only. Comparing outer and inner pointers gives a
    // wrapper and the raw client inside it the same id.
    MediaServerClient *inner = unwrap(const_cast<MediaServerClient *>(&client));
    for (const auto &entry : m_clients)
        if (entry.second.get() == &client || unwrap(entry.second.get()) == inner)
            return entry.first;
    return client.baseUrl();
}

void MediaServerClientFactory::removeClient(const QString &serverId)
{
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].first == serverId) {
            // Taken out before dispose(), so anything that call sets off no longer finds the
            // client here. If it was the last entry, the one before it becomes the most recent.
            auto client = m_clients.takeAt(i).second;
            client->dispose();
            return;
        }
    }
}

MediaServerClientFactory::Creator MediaServerClientFactory::defaultCreator()
{
    return [](ServerType type, const QString &baseUrl, const DeviceInfo &device,
              const QByteArray &pin) -> std::shared_ptr<MediaServerClient> {
        if (type == ServerType::emby) {
#ifdef TARVO_HAVE_EMBY_CLIENT
            return std::make_shared<EmbyMediaServerClient>(baseUrl, device, pin);
#endif
        } else {
#ifdef TARVO_HAVE_JELLYFIN_CLIENT
            return std::make_shared<JellyfinMediaServerClient>(baseUrl, device, pin);
#endif
        }
        Q_UNUSED(baseUrl)
        Q_UNUSED(device)
        Q_UNUSED(pin)
        throw StateError("No client is available for this server kind");
    };
}

} // namespace tarvo
