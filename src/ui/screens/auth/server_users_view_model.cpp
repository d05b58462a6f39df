/*
 * Loads the users of one server for the picker and signs the chosen one in, with a chain of
 * callbacks instead of one long coroutine. The free coroutines at the top each await a single
 * repository call and report to a method of the view model, which decides on the next step.
 * Loading runs from load() over afterServersLoaded() to applyUsers(); a choice runs from
 * chooseUser(), if needed over pinFinished(), to continueChoice() and afterSwitch(). Failures end
 * in failLoading() while loading and in the login route while signing in.
 */
#include "ui/screens/auth/server_users_view_model.h"

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/services/media_server_client_factory.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/location_encoding.h"
#include "ui/screens/auth/auth_routes.h"
#include "util/pin/pin_code_util.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>

namespace tarvo {

namespace {
// The view model may be destroyed during the await, so it is held by a QPointer and tested before
// use, while the shared pointer keeps the repository alive. The other coroutines here follow the
// same pattern. The try block also covers afterServersLoaded(), so a standard exception thrown
// there ends in failLoading() too.
QCoro::Task<void> serverUsersLoadServers(QPointer<ServerUsersViewModel> self, std::shared_ptr<ServerRepository> servers)
{
    try {
        co_await servers->loadStoredServers();
        if (self)
            self->afterServersLoaded();
    } catch (const std::exception &) {
        if (self)
            self->failLoading();
    }
}

// The server is passed by value, so the request does not depend on m_server, which failLoading()
// can reset.
QCoro::Task<void> serverUsersFetchPublic(QPointer<ServerUsersViewModel> self,
                                         std::shared_ptr<ServerUserRepository> users, Server server)
{
    try {
        const QList<PublicUser> found = co_await users->getPublicServerUsers(std::move(server));
        if (self)
            self->applyUsers(found);
    } catch (const std::exception &) {
        if (self)
            self->failLoading();
    }
}

// The index does not take part in the switch; it is carried along so that afterSwitch() can build
// the login route if the switch fails.
QCoro::Task<void> serverUsersSwitch(QPointer<ServerUsersViewModel> self, std::shared_ptr<SessionRepository> sessions,
                                    QString serverId, QString userId, int index)
{
    try {
        const bool switched = co_await sessions->switchCurrentSession(std::move(serverId), std::move(userId));
        if (self)
            self->afterSwitch(index, switched);
    } catch (const std::exception &) {
        if (self)
            self->afterSwitch(index, false);
    }
}

QCoro::Task<void> serverUsersPasswordless(QPointer<ServerUsersViewModel> self, std::shared_ptr<AuthRepository> auth,
                                          std::shared_ptr<MediaServerClient> client, QString userName,
                                          QString serverId, int index)
{
    try {
        const LoginState state = co_await auth->authenticate(std::move(client), std::move(userName), QString(),
                                                             std::move(serverId));
        // An empty user id stands for failure, so a refused sign-in and an exception reach
        // afterPasswordless() in the same form.
        if (self)
            self->afterPasswordless(index, state.isAuthenticated() ? state.userId : QString());
    } catch (const std::exception &) {
        if (self)
            self->afterPasswordless(index, QString());
    }
}
} // namespace

// Ids seen among the stored users are skipped among the public ones, and repeats within either
// list are dropped as well. Stored users are marked as having a password; continueChoice() tests
// stored first, so for them the mark only shapes the login route.
QList<MergedServerUser> mergeServerUsers(const QList<PrivateUser> &stored, const QList<PublicUser> &publicUsers)
{
    QList<MergedServerUser> out;
    QSet<QString> seen;
    for (const PrivateUser &u : stored) {
        if (seen.contains(u.id))
            continue;
        seen.insert(u.id);
        out.append(MergedServerUser{u.id, u.name, u.imageTag, true, true});
    }
    for (const PublicUser &u : publicUsers) {
        if (seen.contains(u.id))
            continue;
        seen.insert(u.id);
        out.append(MergedServerUser{u.id, u.name, u.primaryImageTag, false, u.hasPassword});
    }
    return out;
}

ServerUsersViewModel::ServerUsersViewModel(QObject *parent)
    : ServerUsersViewModel(AuthScreenServices::current(), parent)
{
}

ServerUsersViewModel::ServerUsersViewModel(AuthScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

ServerUsersViewModel::~ServerUsersViewModel() = default;

QString ServerUsersViewModel::loginDisclaimer() const
{
    return m_server && m_server->loginDisclaimer ? *m_server->loginDisclaimer : QString();
}

// Builds the list anew on each call, in the order of m_users, so a position in it is a valid
// argument for chooseUser(). The image is an empty string when there is no server or no tag.
QVariantList ServerUsersViewModel::users() const
{
    QVariantList out;
    for (const MergedServerUser &u : m_users) {
        QString image;
        if (m_server && u.imageTag && !u.imageTag->isEmpty())
            image = m_server->address + QStringLiteral("/Users/") + locations::queryEncode(u.id) +
                    QStringLiteral("/Images/Primary?tag=") + locations::queryEncode(*u.imageTag);
        out.append(QVariantMap{{QStringLiteral("id"), u.id},
                               {QStringLiteral("name"), u.name},
                               {QStringLiteral("imageUrl"), image}});
    }
    return out;
}

void ServerUsersViewModel::load(const QString &serverId)
{
    m_serverId = serverId;
    m_loading = true;
    emit changed();
    // Checked once here; afterServersLoaded() uses the repository without testing it again.
    if (!m_services.servers) {
        failLoading();
        return;
    }
    serverUsersLoadServers(this, m_services.servers);
}

void ServerUsersViewModel::afterServersLoaded()
{
    // An empty id is treated like an unknown one: the user goes to server selection, and loading
    // stays true.
    const auto server = m_serverId.isEmpty() ? std::nullopt : m_services.servers->getServer(m_serverId);
    if (!server) {
        emit navigate(QStringLiteral("/server-select"));
        return;
    }
    // Has to be set before applyUsers() emits changed, because users() takes the image address
    // from it.
    m_server = server;
    if (!m_services.serverUsers) {
        // Without a user repository there are neither public nor stored users, so this ends at the
        // login route.
        applyUsers({});
        return;
    }
    serverUsersFetchPublic(this, m_services.serverUsers, *server);
}

void ServerUsersViewModel::applyUsers(const QList<PublicUser> &publicUsers)
{
    const QList<PrivateUser> stored =
        m_services.serverUsers ? m_services.serverUsers->getStoredServerUsers(m_serverId) : QList<PrivateUser>();
    m_users = mergeServerUsers(stored, publicUsers);
    // An empty result opens the login screen and leaves m_loading true, so an empty picker is not
    // presented as loaded.
    if (m_users.isEmpty()) {
        emit navigate(auth_routes::loginRoute(m_serverId));
        return;
    }
    m_loading = false;
    m_error.clear();
    emit changed();
}

// All fields are changed before the single signal, so a view reading them in its handler sees the
// error, the cleared users and the end of loading together.
void ServerUsersViewModel::failLoading()
{
    m_loading = false;
    m_server.reset();
    m_users.clear();
    m_error = currentAppLocalizations().unableToConnectToServer();
    emit changed();
}

// The index must lie within m_users, as at() does not handle a bad one; callers have checked it
// against the list beforehand.
QString ServerUsersViewModel::loginRouteFor(int index) const
{
    const MergedServerUser &u = m_users.at(index);
    return auth_routes::userLoginRoute(m_serverId, u.name, u.hasPassword);
}

void ServerUsersViewModel::chooseUser(int index)
{
    if (!m_server || index < 0 || index >= m_users.size())
        return;
    const QString userId = m_users.at(index).id;
    if (m_services.preferences && PinCodeUtil(*m_services.preferences, QStringLiteral("user"), userId).isPinEnabled()) {
        // The index waits here for the PIN answer, since the callback only brings the two flags.
        // The choice goes on in pinFinished().
        m_pinIndex = index;
        m_services.askPin(userId, true, this, [this](bool verified, bool forgot) { pinFinished(verified, forgot); });
        return;
    }
    continueChoice(index);
}

// Takes the waiting index and resets it to -1 at once, so an answer counts only once: with index 2
// waiting, the first call handles user 2 and a second call returns early. The range is tested
// again because the list may have changed while the PIN was asked. If the PIN was neither verified
// nor forgotten, nothing happens.
void ServerUsersViewModel::pinFinished(bool verified, bool forgotPin)
{
    const int index = m_pinIndex;
    m_pinIndex = -1;
    if (index < 0 || index >= m_users.size())
        return;
    if (forgotPin) {
        emit navigate(loginRouteFor(index));
        return;
    }
    if (verified)
        continueChoice(index);
}

// The always-authenticate setting comes first and sends stored and public users alike to the login
// screen. Otherwise a stored user switches session directly, and a public user without a password
// signs in with an empty one before the switch.
void ServerUsersViewModel::continueChoice(int index)
{
    const MergedServerUser user = m_users.at(index);
    if (m_services.authPreferences && m_services.authPreferences->shouldAlwaysAuthenticate()) {
        emit navigate(loginRouteFor(index));
        return;
    }
    if (user.stored) {
        if (!m_services.sessions) {
            emit navigate(loginRouteFor(index));
            return;
        }
        serverUsersSwitch(this, m_services.sessions, m_serverId, user.id, index);
        return;
    }
    if (user.hasPassword || !m_services.clients || !m_services.auth) {
        emit navigate(loginRouteFor(index));
        return;
    }
    auto client = m_services.clients->getClient(m_server->address, m_server->id, m_server->serverType,
                                                m_server->pinnedCertificateSha256.toLatin1());
    serverUsersPasswordless(this, m_services.auth, client, user.name, m_serverId, index);
}

// A failed switch falls back to the login route of the chosen user. If the index no longer fits
// the list, there is no navigation.
void ServerUsersViewModel::afterSwitch(int index, bool switched)
{
    if (switched)
        emit navigate(QStringLiteral("/home"));
    else if (index >= 0 && index < m_users.size())
        emit navigate(loginRouteFor(index));
}

// Second half of the sign-in without password: the session is switched to the id the server
// returned, and the index only serves the fallback route.
void ServerUsersViewModel::afterPasswordless(int index, const QString &authenticatedUserId)
{
    if (authenticatedUserId.isEmpty() || !m_services.sessions) {
        if (index >= 0 && index < m_users.size())
            emit navigate(loginRouteFor(index));
        return;
    }
    serverUsersSwitch(this, m_services.sessions, m_serverId, authenticatedUserId, index);
}

void ServerUsersViewModel::addUser() { emit navigate(auth_routes::loginRoute(m_serverId)); }

void ServerUsersViewModel::selectServer() { emit navigate(QStringLiteral("/server-select")); }

} // namespace tarvo
