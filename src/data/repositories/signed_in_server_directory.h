#pragma once

#include "auth/models/server.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationStore;
class MediaServerClient;
class MediaServerClientFactory;
class SessionRepository;
struct DeviceInfo;

// What the multi-server fan-out reads of the session layer: the stored servers
// and users, the users' tokens, the current session, and the clients.
class SignedInServerDirectory {
public:
    virtual ~SignedInServerDirectory() = default;

    virtual QList<Server> getServers() = 0;
    virtual QList<PrivateUser> getUsers(const QString &serverId) = 0;
    // The user's own credential entry, else a token left in the stored record,
    // else the server's older per-server entry; none when all are empty.
    virtual QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId) = 0;
    virtual std::optional<QString> currentServerId() = 0;
    virtual std::optional<QString> currentUserId() = 0;

    // The client the application registered for a server id (a key holding
    // "://" is also matched against base addresses); null when none.
    virtual std::shared_ptr<MediaServerClient> registeredClient(const QString &key) = 0;
    // The application's most recent client; StateError "No active server clients" when none.
    virtual std::shared_ptr<MediaServerClient> activeClient() = 0;
    // A new client of the server's kind for its address, registered nowhere.
    virtual std::shared_ptr<MediaServerClient> createClient(const Server &server) = 0;
    // The client the application registers for a server that has none yet,
    // so that whatever is done with one of its items (its page, a play, its
    // images, a change) reaches that server; the application's most recent
    // client stays as it is.
    virtual std::shared_ptr<MediaServerClient> registerClient(const Server &server) = 0;
};

using ClientCreator = std::function<std::shared_ptr<MediaServerClient>(const Server &server)>;

// Over the authentication store, the client factory and the session repository.
// Clients it creates use the factory's client identity; those it registers are
// kept behind the factory's most recent one, so the application's active
// client never changes here.
std::shared_ptr<SignedInServerDirectory> makeSessionServerDirectory(AuthenticationStore &store,
                                                                    MediaServerClientFactory &factory,
                                                                    SessionRepository *sessions,
                                                                    ClientCreator creator = {});

} // namespace tarvo
