/*
 * Answers the directory's questions by forwarding them: stored servers, users and tokens come from
 * the authentication store, the current ids from the session repository, and existing clients from
 * the client factory. It keeps no copy of what they return, so every call reflects their present
 * state. A creator handed in at construction takes over both ways of obtaining a new client; the
 * factory then serves only lookups of existing ones.
 */
#include "data/repositories/signed_in_server_directory.h"

#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "auth/services/media_server_client_factory.h"
#include "util/net/server_url.h"

#include "server_core/media_server_client.h"

namespace tarvo {

namespace directory_detail {

class SessionServerDirectory final : public SignedInServerDirectory {
public:
    // The store, the factory and a non-null session repository are held without ownership, so they
    // must outlive this object.
    SessionServerDirectory(AuthenticationStore &store, MediaServerClientFactory &factory, SessionRepository *sessions,
                           ClientCreator creator)
        : m_store(store), m_factory(factory), m_sessions(sessions), m_creator(std::move(creator))
    {
    }

    QList<Server> getServers() override { return m_store.getServers(); }
    QList<PrivateUser> getUsers(const QString &serverId) override { return m_store.getUsers(serverId); }
    QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId) override
    {
        return m_store.resolveToken(std::move(serverId), std::move(userId));
    }
    std::optional<QString> currentServerId() override
    {
        return m_sessions ? m_sessions->currentServerId() : std::nullopt;
    }
    std::optional<QString> currentUserId() override { return m_sessions ? m_sessions->currentUserId() : std::nullopt; }
    std::shared_ptr<MediaServerClient> registeredClient(const QString &key) override
    {
        return m_factory.getClientIfExists(key);
    }
    std::shared_ptr<MediaServerClient> activeClient() override { return m_factory.getActiveClient(); }
    std::shared_ptr<MediaServerClient> createClient(const Server &server) override
    {
        // A creator receives the server record unchanged; the address is normalized only on the
        // standard path below.
        if (m_creator)
            return m_creator(server);
        // Built on the first call that gets here and then shared by all instances for the rest of
        // the process.
        static const MediaServerClientFactory::Creator standard = MediaServerClientFactory::defaultCreator();
        return standard(server.serverType, normalizeServerBaseUrl(server.address), m_factory.deviceInfo(),
                        server.pinnedCertificateSha256.toLatin1());
    }

    std::shared_ptr<MediaServerClient> registerClient(const Server &server) override
    {
        // A creator's client is returned as it is, without passing through the factory.
        if (m_creator)
            return m_creator(server);
        return m_factory.getClientBeside(server.address, server.id, server.serverType,
                                         server.pinnedCertificateSha256.toLatin1());
    }

private:
    AuthenticationStore &m_store;
    MediaServerClientFactory &m_factory;
    // May be null; both current ids are then none.
    SessionRepository *m_sessions;
    ClientCreator m_creator;
};

} // namespace directory_detail

std::shared_ptr<SignedInServerDirectory> makeSessionServerDirectory(AuthenticationStore &store,
                                                                    MediaServerClientFactory &factory,
                                                                    SessionRepository *sessions, ClientCreator creator)
{
    return std::make_shared<directory_detail::SessionServerDirectory>(store, factory, sessions, std::move(creator));
}

} // namespace tarvo
