/*
 * Signs users in to a media server, remembers them and lists the users a server knows. Password
 * and Quick Connect sign-in both fetch a JSON reply and pass it to storeReply, which checks it,
 * builds the user and sets up the client; rememberSignIn then stores the user and makes it
 * current. Exceptions on these two paths become a LoginState, while the calls that start, poll or
 * approve a Quick Connect request let theirs through.
 */
#include "auth/repositories/auth_repository.h"

#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"

#include "server_core/api/auth_api.h"
#include "server_core/http_client.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"
#include "server_core/server_probe.h"
#include "server_core/server_transport.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcAuth, "tarvotv.auth")

namespace tarvo {

using json = nlohmann::json;

namespace {

// Reads a field as text whatever its JSON type: the number 42 gives "42", and other types give
// their JSON text. A missing field and a null both give nothing, but an empty string stays an
// empty string, so callers that need content test for that too.
std::optional<QString> textOf(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return QString::fromStdString(it->dump());
}

// Only a JSON true grants the right. A missing policy, a missing key, the number 1 or the string
// "true" all read as false.
bool flag(const json *policy, const char *key)
{
    if (!policy || !policy->is_object())
        return false;
    auto it = policy->find(key);
    return it != policy->end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// The member is replaced before the signal, so a listener that calls currentUser() sees the new
// user. The signal goes out on every call, even for an unchanged user.
void UserRepository::setCurrentUser(std::optional<PrivateUser> user)
{
    m_current = std::move(user);
    emit currentUserChanged(m_current);
}

// One entry that is not an object rejects the whole list by throwing; getPublicServerUsers turns
// that into an empty list. Missing ids and names become empty strings instead.
QList<PublicUser> ServerUserRepository::parsePublicUsers(const json &answer)
{
    if (!answer.is_array())
        throw std::runtime_error("/Users/Public did not answer a list");
    QList<PublicUser> out;
    for (const json &u : answer) {
        if (!u.is_object())
            throw std::runtime_error("/Users/Public listed something that is not a user");
        PublicUser user;
        user.id = textOf(u, "Id").value_or(QString());
        user.name = textOf(u, "Name").value_or(QString());
        auto hasPassword = u.find("HasPassword");
        // A password is assumed unless the server plainly says false, so a missing or oddly typed
        // value still counts as having one.
        user.hasPassword = hasPassword == u.end() || !hasPassword->is_boolean() || hasPassword->get<bool>();
        user.primaryImageTag = textOf(u, "PrimaryImageTag");
        if (!user.primaryImageTag)
            if (auto tags = u.find("ImageTags"); tags != u.end() && tags->is_object())
                user.primaryImageTag = textOf(*tags, "Primary");
        out.append(user);
    }
    return out;
}

// Uses an HTTP client made for this one request, carrying the server's pinned certificate. The
// server is taken by value because the coroutine still needs its data after the caller may have
// moved on.
QCoro::Task<QList<PublicUser>> ServerUserRepository::getPublicServerUsers(Server server)
{
    BaseOptions options;
    options.baseUrl = server.address;
    options.connectTimeout = Milliseconds(10000);
    options.receiveTimeout = Milliseconds(15000);
    options.pinnedCertificateSha256 = server.pinnedCertificateSha256.toLatin1();
    std::shared_ptr<HttpClient> http = HttpClient::create(options);
    configureServerDio(*http);
    QList<PublicUser> users;
    try {
        const HttpResponse answer = co_await http->get(QStringLiteral("/Users/Public"));
        users = parsePublicUsers(answer.data());
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "Listing the public users failed:" << error.what();
        users.clear();
    }
    // Reached after success and after a caught failure alike, which is why the list is declared
    // outside the try block.
    http->close(false);
    co_return users;
}

QList<PrivateUser> ServerUserRepository::getStoredServerUsers(const QString &serverId) const
{
    return m_store.getUsers(serverId);
}

AuthRepository::AuthRepository(AuthenticationStore &store, AuthenticationPreferences &preferences, UserRepository &users)
    : m_store(store), m_preferences(preferences), m_users(users)
{
}

UserPolicyFlags AuthRepository::policyFlags(const json *policy)
{
    UserPolicyFlags f;
    f.isAdministrator = flag(policy, "IsAdministrator");
    f.canDownload = flag(policy, "EnableContentDownloading");
    // Either right is enough: a user who may download subtitles but not manage them still gets
    // canManageSubtitles.
    f.canManageSubtitles = flag(policy, "EnableSubtitleManagement") || flag(policy, "EnableSubtitleDownloading");
    f.canManageCollections = flag(policy, "EnableCollectionManagement");
    return f;
}

// The same mapping for an already parsed policy; keep it in step with the JSON overload. No policy
// means no rights.
UserPolicyFlags AuthRepository::policyFlags(const std::optional<UserPolicy> &policy)
{
    UserPolicyFlags f;
    if (!policy)
        return f;
    f.isAdministrator = policy->isAdministrator;
    f.canDownload = policy->enableContentDownloading;
    f.canManageSubtitles = policy->enableSubtitleManagement || policy->enableSubtitleDownloading;
    f.canManageCollections = policy->enableCollectionManagement;
    return f;
}

// The order of the tests decides the answer: an untrusted certificate wins over any status code,
// and a status of 401 or 500 wins over the timeout kinds.
LoginState AuthRepository::mapHttpFailure(const HttpClientException &error)
{
    using Kind = HttpClientException::Kind;
    const QString kind = HttpClientException::kindName(error.kind());
    if (isUntrustedCertificate(error))
        return LoginState::of(LoginState::Kind::UntrustedCertificate);
    if (error.statusCode() == 401)
        return LoginState::apiClientError(QStringLiteral("Invalid username or password"), kind, 401);
    if (error.statusCode() == 500)
        return LoginState::apiClientError(QStringLiteral("Server error (500) - authentication failed"),
                                          QStringLiteral("badResponse"), 500);
    if (error.kind() == Kind::connectionTimeout || error.kind() == Kind::receiveTimeout)
        return LoginState::of(LoginState::Kind::ServerUnavailable);
    // With a status of 503 the message ends in "HTTP 503"; with no status the kind's name appears
    // both in the brackets and after the colon.
    const QString detail = error.statusCode() ? QStringLiteral("HTTP ") + QString::number(*error.statusCode()) : kind;
    return LoginState::apiClientError(QStringLiteral("Connection failed (") + kind + QStringLiteral("): ") + detail,
                                      kind, error.statusCode());
}

QCoro::Task<LoginState> AuthRepository::authenticate(std::shared_ptr<MediaServerClient> client, QString userName,
                                                     QString password, QString serverId)
{
    try {
        auto reply = std::make_shared<json>();
        *reply = co_await client->authApi().authenticateByName(userName, password);
        // Awaited inside the try block, so a failure while storing the user also ends as a
        // LoginState. The shared pointer keeps the reply alive while storeReply is suspended.
        co_return co_await storeReply(client, serverId, userName, reply);
    } catch (const HttpClientException &e) {
        co_return mapHttpFailure(e);
    } catch (const std::exception &e) {
        co_return failure(e);
    }
}

namespace {

// Unlike textOf, this accepts strings only and answers empty for everything else, so one isEmpty
// test in startQuickConnect covers missing, mistyped and empty values.
QString quickConnectText(const json &reply, const char *key)
{
    if (!reply.is_object())
        return {};
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QCoro::Task<std::optional<QuickConnectCode>> AuthRepository::startQuickConnect(std::shared_ptr<MediaServerClient> client)
{
    const json reply = co_await client->authApi().initiateQuickConnect();
    QuickConnectCode started{quickConnectText(reply, "Code"), quickConnectText(reply, "Secret")};
    if (started.code.isEmpty() || started.secret.isEmpty())
        co_return std::nullopt;
    co_return started;
}

// Anything but a JSON true, including a reply that is not an object, reads as not approved, so a
// caller that polls can simply ask again.
QCoro::Task<bool> AuthRepository::isQuickConnectApproved(std::shared_ptr<MediaServerClient> client, QString secret)
{
    const json reply = co_await client->authApi().checkQuickConnect(std::move(secret));
    const auto found = reply.is_object() ? reply.find("Authenticated") : reply.end();
    co_return reply.is_object() && found != reply.end() && found->is_boolean() && found->get<bool>();
}

QCoro::Task<bool> AuthRepository::authorizeQuickConnect(std::shared_ptr<MediaServerClient> client, QString code,
                                                        QString userId)
{
    co_return co_await client->authApi().authorizeQuickConnect(std::move(code), std::move(userId));
}

QCoro::Task<LoginState> AuthRepository::authenticateWithQuickConnect(std::shared_ptr<MediaServerClient> client,
                                                                     QString secret, QString serverId)
{
    try {
        auto reply = std::make_shared<json>();
        *reply = co_await client->authApi().authenticateWithQuickConnect(secret);
        // No user name was typed here, so the fallback is empty and the name can only come from
        // the reply.
        co_return co_await storeReply(client, serverId, QString(), reply);
    } catch (const HttpClientException &e) {
        co_return mapHttpFailure(e);
    } catch (const std::exception &e) {
        co_return failure(e);
    }
}

// The "exception" mark tells these failures apart from HTTP ones, which carry the name of their
// HTTP kind.
LoginState AuthRepository::failure(const std::exception &error)
{
    qCWarning(lcAuth) << "Sign-in failed:" << error.what();
    return LoginState::apiClientError(QString::fromUtf8(error.what()), QStringLiteral("exception"));
}

QCoro::Task<LoginState> AuthRepository::storeReply(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                   QString fallbackName, std::shared_ptr<json> reply)
{
    const json &r = *reply;
    const json *user = nullptr;
    // find on a JSON value that is not an object returns end(), so this line needs no type check
    // of its own.
    if (auto it = r.find("User"); it != r.end() && it->is_object())
        user = &*it;
    const std::optional<QString> token = r.is_object() ? textOf(r, "AccessToken") : std::nullopt;
    std::optional<QString> userId = user ? textOf(*user, "Id") : std::nullopt;
    // The id inside "User" comes first, the top-level "UserId" second. A reply with only
    // "AccessToken" and "UserId" is therefore accepted: the name falls back to fallbackName, the
    // image tag stays unset and the rights are false.
    if (!userId && r.is_object())
        userId = textOf(r, "UserId");
    if (!token || token->isEmpty() || !userId || userId->isEmpty())
        co_return LoginState::apiClientError(QStringLiteral("Invalid auth response"));

    PrivateUser stored;
    stored.id = *userId;
    stored.name = (user ? textOf(*user, "Name") : std::nullopt).value_or(fallbackName);
    stored.serverId = serverId;
    stored.accessToken = *token;
    stored.lastUsed = QDateTime::currentDateTime();
    if (user) {
        stored.imageTag = textOf(*user, "PrimaryImageTag");
        if (!stored.imageTag)
            if (auto tags = user->find("ImageTags"); tags != user->end() && tags->is_object())
                stored.imageTag = textOf(*tags, "Primary");
    }
    const json *policy = nullptr;
    if (user)
        if (auto it = user->find("Policy"); it != user->end() && it->is_object())
            policy = &*it;
    // Without a policy object the pointer is null and all flags come out false, so the stored
    // optionals hold false rather than nothing.
    const UserPolicyFlags flags = policyFlags(policy);
    stored.isAdministrator = flags.isAdministrator;
    stored.canDownload = flags.canDownload;
    stored.canManageSubtitles = flags.canManageSubtitles;
    stored.canManageCollections = flags.canManageCollections;

    // Reached only with a non-empty token and id, so a refused reply leaves the client's
    // credentials as they were.
    client->setAccessToken(stored.accessToken);
    client->setUserId(stored.id);
    co_return co_await rememberSignIn(std::move(stored));
}

// The user is stored before the preferences name it as the last one, and becomes current only at
// the end. If a write throws, currentUserChanged is not emitted and the sign-in method that called
// reports the failure.
QCoro::Task<LoginState> AuthRepository::rememberSignIn(PrivateUser user)
{
    co_await m_store.putUser(user);
    co_await m_preferences.setLastServerId(user.serverId);
    co_await m_preferences.setLastUserId(user.id);
    m_users.setCurrentUser(user);
    co_return LoginState::authenticated(user.id, user.serverId);
}

} // namespace tarvo
