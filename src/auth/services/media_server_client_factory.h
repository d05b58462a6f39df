#pragma once

#include "server_core/device_info.h"
#include "server_core/server_type.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace tarvo {

class MediaServerClient;
class TokenRejections;

// One media-server client per stored server, made of the server's kind.
class MediaServerClientFactory {
public:
    using Creator = std::function<std::shared_ptr<MediaServerClient>(ServerType type, const QString &baseUrl,
                                                                     const DeviceInfo &device,
                                                                     const QByteArray &pinnedCertificateSha256)>;
    // Wraps a raw client for offline use when the offline services exist;
    // returns the client unchanged otherwise.
    using Wrapper = std::function<std::shared_ptr<MediaServerClient>(std::shared_ptr<MediaServerClient>)>;
    // The client an offline wrapper holds (the client itself when unwrapped).
    using Unwrapper = std::function<MediaServerClient *(MediaServerClient *)>;
    // The application's current client (registered by the session switch).
    using ApplicationClient = std::function<std::shared_ptr<MediaServerClient>()>;

    // Told of each client made here, once it is made (and wrapped).
    class ClientListener {
    public:
        virtual ~ClientListener() = default;
        virtual void clientAdded(const QString &serverId, const std::shared_ptr<MediaServerClient> &client) = 0;
    };

    explicit MediaServerClientFactory(DeviceInfo device, Creator creator = {});

    void setWrapper(Wrapper wrapper) { m_wrapper = std::move(wrapper); }
    void setUnwrapper(Unwrapper unwrapper) { m_unwrapper = std::move(unwrapper); }
    void setApplicationClient(ApplicationClient provider) { m_applicationClient = std::move(provider); }
    // Kept while the listener lives.
    void addListener(std::weak_ptr<ClientListener> listener) { m_listeners.append(std::move(listener)); }

    const DeviceInfo &deviceInfo() const { return m_device; }
    // Every client made here tells its server's refusals of its token there.
    const std::shared_ptr<TokenRejections> &rejections() const { return m_rejections; }

    // The client of the server, created for the normalised address when none
    // exists; an existing client is returned as it is.
    std::shared_ptr<MediaServerClient> getClient(const QString &address, const QString &serverId, ServerType type,
                                                 const QByteArray &pinnedCertificateSha256 = {});
    // As getClient, for a server signed in beside the session's own (another
    // server whose items the session lists): a client made here is kept
    // behind the ones registered before, so the most recent stays as it is.
    std::shared_ptr<MediaServerClient> getClientBeside(const QString &address, const QString &serverId,
                                                       ServerType type, const QByteArray &pinnedCertificateSha256 = {});
    // By server id; a key with "://" is also matched against normalised base addresses.
    std::shared_ptr<MediaServerClient> getClientIfExists(const QString &key) const;
    // The most recently registered client; StateError "No active server clients" when none.
    std::shared_ptr<MediaServerClient> getActiveClient() const;
    std::shared_ptr<MediaServerClient> activeClientOrNull() const;
    const QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> &clients() const { return m_clients; }
    bool hasClients() const { return !m_clients.isEmpty(); }
    std::shared_ptr<MediaServerClient> clientForServerOrActive(const QString &serverId) const;
    // The client of the server an item names (its id or address). An item
    // naming no known server belongs to the one client while only one
    // exists; with several, to none (a change never goes to another server).
    // An item naming no server at all belongs to the application's client.
    std::shared_ptr<MediaServerClient> clientOfItem(const QString &serverKey) const;
    QString serverIdOf(const MediaServerClient &client) const;
    void removeClient(const QString &serverId);

    // The real Jellyfin and Emby clients.
    static Creator defaultCreator();

private:
    std::shared_ptr<MediaServerClient> obtain(const QString &address, const QString &serverId, ServerType type,
                                              const QByteArray &pinnedCertificateSha256, bool mostRecent);
    MediaServerClient *unwrap(MediaServerClient *client) const;

    DeviceInfo m_device;
    Creator m_creator;
    Wrapper m_wrapper;
    Unwrapper m_unwrapper;
    ApplicationClient m_applicationClient;
    std::shared_ptr<TokenRejections> m_rejections;
    QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> m_clients;
    QList<std::weak_ptr<ClientListener>> m_listeners;
};

} // namespace tarvo
