/*
 * Fills the user picker of one server and signs the chosen user in, as two coroutine flows. load()
 * starts loadUsers(), which resolves the server, fetches its public users and hands them to
 * showUsers(), or ends in failLoading(). chooseUser() starts signInAs(), which ends in a navigate
 * signal unless it is stopped or the PIN is not answered. The flows share m_server, m_serverId and
 * m_users, and each holds its own ticket, tested after an await before the model is touched again.
 */
#include "ui/screens/auth/server_users_screen_model.h"

#include "ui/screens/auth/auth_screen_services_qml.h"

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

#include <QSet>
#include <QVariantMap>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServerUsersScreen, "tarvotv.auth.screens")

namespace tarvo {

// The first entry for an id wins, so a public user who is also stored keeps the stored name and
// image and counts as stored. With stored A, B and public B, C the result is A and B as stored,
// then C as public.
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

ServerUsersScreenModel::ServerUsersScreenModel(QObject *parent)
    : ServerUsersScreenModel(AuthScreenServices{}, parent)
{
    // Set after the delegated constructor has run; it lets takeFromEngine() replace the empty
    // services, while services passed in by a caller are kept.
    m_servicesFromEngine = true;
}

ServerUsersScreenModel::ServerUsersScreenModel(AuthScreenServices services, QObject *parent)
    : TakesEngineParts(parent)
    , m_services(std::move(services))
    , m_userRows(new RecordListModel<ServerUserRow>({RecordListModel<ServerUserRow>::field("userId", &ServerUserRow::userId),
                                                     RecordListModel<ServerUserRow>::field("name", &ServerUserRow::name),
                                                     RecordListModel<ServerUserRow>::field("imageUrl", &ServerUserRow::imageUrl)},
                                                    this))
{
}

void ServerUsersScreenModel::takeFromEngine()
{
    if (m_servicesFromEngine)
        m_services = AuthScreenServicesQml::of(this);
}

ServerUsersScreenModel::~ServerUsersScreenModel() = default;

QString ServerUsersScreenModel::loginDisclaimer() const
{
    return m_server && m_server->loginDisclaimer ? *m_server->loginDisclaimer : QString();
}

// Keeps m_users and the rows in the same order, because chooseUser() uses a row's index to look
// into m_users. m_server has to be set first, as the image address is built from it.
void ServerUsersScreenModel::setUsers(const QList<MergedServerUser> &users)
{
    m_users = users;
    QList<ServerUserRow> rows;
    for (const MergedServerUser &u : m_users) {
        QString image;
        // For user u1 with tag t1 the path after the server address is
        // /Users/u1/Images/Primary?tag=t1. Without a server or a tag the image stays an empty
        // string.
        if (m_server && u.imageTag && !u.imageTag->isEmpty())
            image = m_server->address + QStringLiteral("/Users/") + locations::queryEncode(u.id) +
                    QStringLiteral("/Images/Primary?tag=") + locations::queryEncode(*u.imageTag);
        rows.append({u.id, u.name, image});
    }
    m_userRows->setRows(rows);
}

void ServerUsersScreenModel::load(const QString &serverId)
{
    m_serverId = serverId;
    // m_loading starts out true, so the first load emits nothing here; a later one tells the view
    // that loading has begun again.
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    // A sign-in still running was chosen from the previous list and must not navigate once another
    // load has begun.
    m_choiceFlow.cancel();
    loadUsers();
}

QCoro::Task<> ServerUsersScreenModel::loadUsers()
{
    const FlowTicket ticket = m_loadFlow.start(this);
    // These copies keep the repositories alive while the coroutine is suspended, even if the model
    // goes away.
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    const std::shared_ptr<ServerUserRepository> serverUsers = m_services.serverUsers;
    if (!servers) {
        failLoading();
        co_return;
    }
    try {
        co_await servers->loadStoredServers();
    } catch (const std::exception &) {
        // The ticket is tested before the failure is shown, so that a load that has been replaced
        // cannot wipe the state of the newer one.
        if (ticket)
            failLoading();
        co_return;
    }
    if (!ticket)
        co_return;
    // An empty id counts as an unknown server without asking the repository. Either way the user
    // is sent to server selection and m_loading stays true.
    const auto server = m_serverId.isEmpty() ? std::nullopt : servers->getServer(m_serverId);
    if (!server) {
        emit navigate(QStringLiteral("/server-select"));
        co_return;
    }
    // Set before showUsers(), which needs the address for the images; the name and the disclaimer
    // can show while the users are still being fetched.
    m_server = server;
    emit serverChanged();
    if (!serverUsers) {
        showUsers({});
        co_return;
    }
    QList<PublicUser> found;
    try {
        found = co_await serverUsers->getPublicServerUsers(*server);
    } catch (const std::exception &) {
        if (ticket)
            failLoading();
        co_return;
    }
    if (!ticket)
        co_return;
    showUsers(found);
}

void ServerUsersScreenModel::showUsers(const QList<PublicUser> &publicUsers)
{
    const QList<PrivateUser> stored =
        m_services.serverUsers ? m_services.serverUsers->getStoredServerUsers(m_serverId) : QList<PrivateUser>();
    const QList<MergedServerUser> users = mergeServerUsers(stored, publicUsers);
    // With nobody to pick, the login screen opens instead. m_loading is left true, so the view
    // does not leave its loading state on the way out.
    if (users.isEmpty()) {
        setUsers({});
        emit navigate(auth_routes::loginRoute(m_serverId));
        return;
    }
    // Users first: the view focuses the first card once loading ends.
    setUsers(users);
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorMessageChanged();
    }
    m_loading = false;
    emit loadingChanged();
}

void ServerUsersScreenModel::failLoading()
{
    // The server goes first, so loaded() is false by the time serverChanged is emitted. Loading
    // ends last, when the error text is already in place.
    m_server.reset();
    setUsers({});
    m_error = currentAppLocalizations().unableToConnectToServer();
    emit serverChanged();
    emit errorMessageChanged();
    m_loading = false;
    emit loadingChanged();
}

QString ServerUsersScreenModel::loginRouteFor(const MergedServerUser &user) const
{
    return auth_routes::userLoginRoute(m_serverId, user.name, user.hasPassword);
}

// Does nothing until a server is resolved or when the index is out of range; signInAs() relies on
// this check when it dereferences m_server.
void ServerUsersScreenModel::chooseUser(int index)
{
    if (!m_server || index < 0 || index >= m_users.size())
        return;
    const MergedServerUser user = m_users.at(index);
    signInAs(user, loginRouteFor(user));
}

// Tries the PIN, then the always-authenticate setting, then a sign-in without password for a
// public user, and last the session switch. A step that cannot go on falls back to loginRoute.
// User and route are taken by value because m_users may be replaced during an await.
QCoro::Task<> ServerUsersScreenModel::signInAs(MergedServerUser user, QString loginRoute)
{
    const FlowTicket ticket = m_choiceFlow.start(this);
    // Server, id and services are copied before the first await, so the whole flow works on the
    // server that was shown when the user was chosen.
    const Server server = *m_server;
    const QString serverId = m_serverId;
    const AuthScreenServices services = m_services;

    if (services.preferences && PinCodeUtil(*services.preferences, QStringLiteral("user"), user.id).isPinEnabled()) {
        const AuthScreenServices::PinAnswer answer = co_await services.askPin(user.id, true);
        if (!ticket)
            co_return;
        if (answer == AuthScreenServices::PinAnswer::forgotten) {
            emit navigate(loginRoute);
            co_return;
        }
        // Any other answer leaves the user on the picker, with no navigation.
        if (answer != AuthScreenServices::PinAnswer::verified)
            co_return;
    }
    if (services.authPreferences && services.authPreferences->shouldAlwaysAuthenticate()) {
        emit navigate(loginRoute);
        co_return;
    }
    QString userId = user.id;
    if (!user.stored) {
        // A public user without a password signs in with an empty one.
        if (user.hasPassword || !services.clients || !services.auth) {
            emit navigate(loginRoute);
            co_return;
        }
        auto client = services.clients->getClient(server.address, server.id, server.serverType,
                                                  server.pinnedCertificateSha256.toLatin1());
        // Stays empty when authenticate() throws, so an exception and a refused sign-in both lead
        // to the login route below.
        std::optional<LoginState> state;
        try {
            state = co_await services.auth->authenticate(std::move(client), user.name, QString(), serverId);
        } catch (const std::exception &error) {
            qCInfo(lcServerUsersScreen) << "sign-in without password failed:" << error.what();
        }
        if (!ticket)
            co_return;
        if (!state || !state->isAuthenticated()) {
            emit navigate(loginRoute);
            co_return;
        }
        // The switch uses the id from the login answer rather than the one in the public list.
        userId = state->userId;
    }
    if (!services.sessions) {
        emit navigate(loginRoute);
        co_return;
    }
    // Remains false when the switch throws, which turns the final navigation into the login route.
    bool switched = false;
    try {
        switched = co_await services.sessions->switchCurrentSession(serverId, userId);
    } catch (const std::exception &error) {
        qCInfo(lcServerUsersScreen) << "session switch failed:" << error.what();
    }
    if (!ticket)
        co_return;
    // A sign-in the keyring would not keep holds for this run only: said
    // before home opens.
    if (switched && SecureStorageNotice::due(services)) {
        // Home waits until the notice is done; a load() in the meantime makes the ticket stale and
        // the navigation is dropped.
        co_await m_storageNotice->shown();
        if (!ticket)
            co_return;
    }
    emit navigate(switched ? QStringLiteral("/home") : loginRoute);
}

void ServerUsersScreenModel::addUser() { emit navigate(auth_routes::loginRoute(m_serverId)); }

void ServerUsersScreenModel::selectServer() { emit navigate(QStringLiteral("/server-select")); }

} // namespace tarvo
