/*
 * Answers the chrome's questions about the signed-in user, the stored accounts and the libraries
 * by asking the application's repositories, and turns their types into the chrome's own. The
 * session adapter tolerates missing services, but authorizing Quick Connect without a client or a
 * user throws. Its account list depends on order: loadStoredServers fills the in-memory token
 * table that usersFor reads afterwards. The library adapter asks its resolvers anew at every load
 * and passes on the change signal of the one views repository it is bound to.
 */
#include "ui/components/chrome/adapters/chrome_adapters.h"

#include <async_support/flow_guard.h>
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "data/games/game_library.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/user_views_repository.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/pin/pin_code_util.h"

#include <typed_preference_store/preference_store.h>
#include <server_core/api/image_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

namespace {

// The line feed keeps pairs apart that would otherwise run together: ("ab", "c") and ("a", "bc")
// would both give "abc". This holds as long as no id contains a line feed.
QString chromeTokenKey(const QString &serverId, const QString &userId)
{
    return serverId + QLatin1Char('\n') + userId;
}

// There is no unknown kind here: every type other than emby counts as Jellyfin.
ChromeServerKind chromeKindOf(ServerType type)
{
    return type == ServerType::emby ? ChromeServerKind::Emby : ChromeServerKind::Jellyfin;
}

// Holds copies of the ids, so the list of pending reads does not depend on the store's user
// records while a read is suspended.
struct ChromeUserKey {
    QString serverId;
    QString userId;
};

// One token after another; each is handed over before the next is read.
QCoro::Task<void> chromeResolveTokens(FlowTicket alive, ChromeSessionAdapter *self,
                                      std::shared_ptr<AuthenticationStore> store, QList<ChromeUserKey> pending)
{
    // The ticket is tested before each read, so the remaining tokens are not read once the adapter
    // is gone. The store is held by value and stays valid across the suspension either way.
    while (!pending.isEmpty() && alive) {
        const ChromeUserKey key = pending.takeFirst();
        std::optional<QString> token;
        // A failed read is logged and leaves the token unset; the loop goes on, so one unreadable
        // account does not cost the others their avatars.
        try {
            token = co_await store->resolveToken(key.serverId, key.userId);
        } catch (const std::exception &error) {
            qCWarning(lcChrome) << "[Chrome] a stored token could not be read:" << error.what();
        }
        // Tested again because the adapter may have been destroyed during the await; self must not
        // be touched then.
        if (alive && token)
            self->rememberToken(key.serverId, key.userId, *token);
    }
}

// Keeps the order of the input and drops the hidden ids. An unset gameLibraries means that no
// registry was there to ask, which is not the same as an empty set; the route builder receives
// that difference unchanged.
QList<NavLibrary> chromeNavLibraries(const std::vector<AggregatedLibrary> &libraries, const QSet<QString> &hidden,
                                     const std::optional<QSet<QString>> &gameLibraries)
{
    QList<NavLibrary> out;
    for (const AggregatedLibrary &library : libraries) {
        if (!hidden.contains(library.id)) {
            out.append({library.id, library.name, library.collectionType, library.serverId,
                        ChromeFormat::libraryRouteWith(library.id, library.collectionType, library.name, library.serverId,
                                                       gameLibraries)});
        }
    }
    return out;
}

ChromePinOutcome chromePinOutcomeOf(PinPromptOutcome outcome)
{
    // With no default label the compiler can warn when an enumerator is added. A value without a
    // return of its own ends as Cancelled, never as Verified.
    switch (outcome) {
    case PinPromptOutcome::verified: return ChromePinOutcome::Verified;
    case PinPromptOutcome::forgotten: return ChromePinOutcome::Forgotten;
    case PinPromptOutcome::cancelled: break;
    }
    return ChromePinOutcome::Cancelled;
}

// The sign-in PIN dialog in verify mode, with its forgotten-PIN action.
QCoro::Task<ChromePinOutcome> chromeAskUserPin(std::shared_ptr<PinPrompts> prompts, std::shared_ptr<PreferenceStore> store,
                                               QString userId)
{
    // The dialog can stay open for long, and the store is passed to it by reference. The shared
    // pointers taken by value keep both objects alive until the answer is in.
    const PinPromptOutcome outcome = co_await prompts->verifyUserLock(*store, userId, true);
    co_return chromePinOutcomeOf(outcome);
}

} // namespace

// ---- session ----------------------------------------------------------------------------------

ChromeSessionAdapter::ChromeSessionAdapter(Parts parts, QObject *parent)
    : ChromeAccountSession(parent), m_parts(std::move(parts))
{
    // Both sources feed the same signal, because the session decides who is current while the user
    // repository may deliver that user's details separately. A missing service just has no
    // connection.
    if (m_parts.sessions)
        connect(m_parts.sessions.get(), &SessionRepository::sessionChanged, this,
                &ChromeAccountSession::currentUserChanged);
    if (m_parts.users)
        connect(m_parts.users.get(), &UserRepository::currentUserChanged, this,
                &ChromeAccountSession::currentUserChanged);
}

ChromeSessionAdapter::~ChromeSessionAdapter() = default;

// An empty string stands for nobody signed in as well as for a missing session repository; the
// other getters test for it.
QString ChromeSessionAdapter::currentUserId() const
{
    return m_parts.sessions ? m_parts.sessions->currentUserId().value_or(QString()) : QString();
}

QString ChromeSessionAdapter::currentServerId() const
{
    return m_parts.sessions ? m_parts.sessions->currentServerId().value_or(QString()) : QString();
}

// Tries the loaded user first, then the stored account, and answers an empty name when neither
// knows the user.
QString ChromeSessionAdapter::currentUserName() const
{
    const QString userId = currentUserId();
    if (userId.isEmpty())
        return {};
    if (m_parts.users) {
        const std::optional<PrivateUser> &user = m_parts.users->currentUser();
        // The loaded user can differ from the session's. If the session says "u2" while the
        // repository still holds "u1", the ids differ and the name comes from the store, so the
        // old user's name is not shown for the new one.
        if (user && user->id == userId && !user->name.isEmpty())
            return user->name;
    }
    if (m_parts.store) {
        if (auto stored = m_parts.store->getUser(currentServerId(), userId))
            return stored->name;
    }
    return {};
}

QString ChromeSessionAdapter::currentUserImageUrl() const
{
    const QString userId = currentUserId();
    if (userId.isEmpty() || !m_parts.activeClient)
        return {};
    // The client is resolved at each call and not kept, so the address belongs to the client that
    // is active now.
    std::shared_ptr<MediaServerClient> client = m_parts.activeClient();
    return client ? client->imageApi().getUserImageUrl(userId) : QString();
}

QString ChromeSessionAdapter::activeServerName() const
{
    const QString serverId = currentServerId();
    if (serverId.isEmpty())
        return {};
    // The server repository has precedence; the store helps out when the repository is missing or
    // does not know the server. activeServerKind follows the same order, so that name and kind
    // agree.
    if (m_parts.servers) {
        if (auto server = m_parts.servers->getServer(serverId))
            return server->name;
    }
    if (m_parts.store) {
        if (auto server = m_parts.store->getServer(serverId))
            return server->name;
    }
    return {};
}

ChromeServerKind ChromeSessionAdapter::activeServerKind() const
{
    const QString serverId = currentServerId();
    // None means no session here, and at the end a server that neither source knows.
    if (serverId.isEmpty())
        return ChromeServerKind::None;
    if (m_parts.servers) {
        if (auto server = m_parts.servers->getServer(serverId))
            return chromeKindOf(server->serverType);
    }
    if (m_parts.store) {
        if (auto server = m_parts.store->getServer(serverId))
            return chromeKindOf(server->serverType);
    }
    return ChromeServerKind::None;
}

QList<ChromeStoredServer> ChromeSessionAdapter::storedServers() const
{
    QList<ChromeStoredServer> out;
    if (!m_parts.servers)
        return out;
    for (const Server &server : m_parts.servers->servers())
        out.append({server.id, server.name, server.address, chromeKindOf(server.serverType)});
    return out;
}

// Loads the servers and then every stored user's token, and finishes only when the tokens are in.
// Callers therefore await this before usersFor; otherwise the users come without tokens and have
// no avatar address.
QCoro::Task<QList<ChromeStoredServer>> ChromeSessionAdapter::loadStoredServers()
{
    if (!m_parts.servers)
        co_return QList<ChromeStoredServer>{};
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await m_parts.servers->loadStoredServers();
    // The adapter may have gone away during the load, so its members are not read before this
    // test.
    if (!alive)
        co_return QList<ChromeStoredServer>{};
    QList<ChromeStoredServer> servers = storedServers();
    QList<ChromeUserKey> keys;
    // Starts from an empty table, so a token that was removed or can no longer be read does not
    // survive from an earlier load.
    m_tokens.clear();
    if (m_parts.store) {
        for (const ChromeStoredServer &server : servers) {
            for (const PrivateUser &user : m_parts.store->getUsers(server.id))
                keys.append({server.id, user.id});
        }
    }
    if (!keys.isEmpty())
        co_await chromeResolveTokens(alive, this, m_parts.store, keys);
    // Only the local list is used after the last await, so no further test of the ticket is
    // needed.
    co_return servers;
}

void ChromeSessionAdapter::rememberToken(const QString &serverId, const QString &userId, const QString &token)
{
    // An empty token is not stored; usersFor gives an empty string for an unknown key anyway.
    if (!token.isEmpty())
        m_tokens.insert(chromeTokenKey(serverId, userId), token);
}

QList<ChromeStoredUser> ChromeSessionAdapter::usersFor(const QString &serverId) const
{
    QList<ChromeStoredUser> out;
    if (!m_parts.store)
        return out;
    for (const PrivateUser &user : m_parts.store->getUsers(serverId)) {
        out.append({user.id, user.name, m_tokens.value(chromeTokenKey(serverId, user.id)), user.lastUsed,
                    user.imageTag.value_or(QString())});
    }
    return out;
}

bool ChromeSessionAdapter::pinEnabled(const QString &userId) const
{
    return m_parts.pinStore && PinCodeUtil(*m_parts.pinStore, QStringLiteral("user"), userId).isPinEnabled();
}

QCoro::Task<ChromePinOutcome> ChromeSessionAdapter::confirmPin(const QString &serverId, const QString &userId)
{
    // Without a PIN lock the answer is Verified at once, and no dialog appears. A missing PIN
    // store counts as no lock.
    if (!pinEnabled(userId))
        co_return ChromePinOutcome::Verified;
    if (!m_pinPrompt) {
        // Never switch past a PIN lock unchecked: the user signs in instead.
        co_return ChromePinOutcome::Forgotten;
    }
    // The copy lives in the coroutine's frame. setPinPrompt may replace the member while the
    // dialog is open, and a running prompt still needs the captures of the function it was started
    // from.
    PinPrompt prompt = m_pinPrompt;
    const ChromePinOutcome outcome = co_await prompt(serverId, userId);
    co_return outcome;
}

// Checks no PIN itself, so confirmPin has to come first. Without a session repository the answer
// is false, the same as for a refused switch.
QCoro::Task<bool> ChromeSessionAdapter::switchSession(const QString &serverId, const QString &userId)
{
    if (!m_parts.sessions)
        co_return false;
    const bool switched = co_await m_parts.sessions->switchCurrentSession(serverId, userId);
    co_return switched;
}

QCoro::Task<void> ChromeSessionAdapter::destroyCurrentSession()
{
    if (m_parts.sessions)
        co_await m_parts.sessions->destroyCurrentSession();
}

QCoro::Task<void> ChromeSessionAdapter::deleteServer(const QString &serverId)
{
    if (m_parts.servers)
        co_await m_parts.servers->deleteServer(serverId);
}

// Failures here are exceptions that reach the caller at its co_await: std::runtime_error without a
// client or user, UnsupportedOperationError when the server lacks the feature. The bool is the
// server's own answer.
QCoro::Task<bool> ChromeSessionAdapter::authorizeQuickConnect(const QString &code)
{
    std::shared_ptr<MediaServerClient> client = m_parts.activeClient ? m_parts.activeClient() : nullptr;
    const QString userId = currentUserId();
    if (!client || userId.isEmpty())
        throw std::runtime_error("no signed-in server");
    if (!client->capabilities().quickConnect)
        throw UnsupportedOperationError("Quick Connect is not offered by this server");
    co_return co_await AuthRepository::authorizeQuickConnect(std::move(client), code, userId);
}

// ---- libraries --------------------------------------------------------------------------------

ChromeLibraryAdapter::ChromeLibraryAdapter(ViewsResolver views, MultiServerResolver multiServer,
                                           GameLibrariesResolver gameLibraries, QObject *parent)
    : ChromeLibrarySource(parent)
    , m_views(std::move(views))
    , m_multiServer(std::move(multiServer))
    , m_gameLibraries(std::move(gameLibraries))
{
}

ChromeLibraryAdapter::~ChromeLibraryAdapter() = default;

void ChromeLibraryAdapter::bind(const std::shared_ptr<UserViewsRepository> &views)
{
    // The second condition matters for null: with nothing bound and null views the pointers are
    // equal, yet the code goes on and clears the old connection. A repository destroyed meanwhile
    // empties the QPointer, so a new one at the same address is still connected.
    if (views.get() == m_bound.data() && m_bound)
        return;
    disconnect(m_boundConnection);
    m_bound = views.get();
    if (views)
        m_boundConnection = connect(views.get(), &UserViewsRepository::changed, this, &ChromeLibrarySource::changed);
}

// A resolver that throws is treated like no session: the old repository is let go and the change
// is announced all the same, so listeners do not keep the previous session's libraries.
void ChromeLibraryAdapter::sessionChanged()
{
    std::shared_ptr<UserViewsRepository> views;
    try {
        views = m_views ? m_views() : nullptr;
    } catch (const std::exception &error) {
        qCWarning(lcChrome) << "[Chrome] user views unavailable:" << error.what();
    }
    bind(views);
    emit changed();
}

QCoro::Task<QList<NavLibrary>> ChromeLibraryAdapter::loadLibraries(bool multiServer)
{
    std::shared_ptr<UserViewsRepository> views = m_views ? m_views() : nullptr;
    if (!views)
        throw std::runtime_error("no signed-in server");
    // Binds here too, because a load can run before sessionChanged was ever called. Repeated calls
    // with the same repository change nothing.
    bind(views);
    // The plugin's games libraries, refreshed beside every load of the list.
    std::optional<QSet<QString>> gameLibraries;
    if (std::shared_ptr<games::GameLibraryRegistry> registry = m_gameLibraries ? m_gameLibraries() : nullptr) {
        // Awaited before any route is built, since the routes depend on the ids known after the
        // refresh.
        co_await registry->refresh();
        gameLibraries = registry->knownIds();
    }
    if (!multiServer) {
        const std::vector<AggregatedLibrary> visible = co_await views->getUserViews();
        // The active server's views are taken as they come, with an empty hidden set; the excludes
        // are applied only to the list of all servers below.
        QList<NavLibrary> result = chromeNavLibraries(visible, {}, gameLibraries);
        co_return result;
    }
    std::shared_ptr<MultiServerRepository> fanOut = m_multiServer ? m_multiServer() : nullptr;
    if (!fanOut)
        throw std::runtime_error("libraries of other servers unavailable");
    const std::vector<AggregatedLibrary> all = co_await fanOut->catalogues().getAggregatedLibraries();
    const QSet<QString> hidden = co_await views->getMyMediaExcludes();
    QList<NavLibrary> result = chromeNavLibraries(all, hidden, gameLibraries);
    co_return result;
}

QCoro::Task<ChromePinOutcome> ChromeSessionAdapter::askUserPin(std::shared_ptr<PinPrompts> prompts,
                                                               std::shared_ptr<PreferenceStore> store, QString userId)
{
    return chromeAskUserPin(std::move(prompts), std::move(store), std::move(userId));
}

} // namespace tarvo
