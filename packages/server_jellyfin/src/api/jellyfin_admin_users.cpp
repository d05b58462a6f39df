/*
 * Manages the server's user accounts: listing, creating, changing and deleting users, their
 * passwords and their policies. Reads and creation return ServerUser values parsed from the
 * answer. Password and user updates build the same body for two routes, one with the user id in
 * the query and an older one with it in the path, and postUser() decides whether the second is
 * tried. The remaining calls use a single route.
 */
#include "api/admin_requests.h"
#include "api/jellyfin_admin_apis.h"

#include "server_core/api_support.h"
#include "server_core/json_readers.h"
#include "server_core/models/server_user.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Takes the body as an rvalue and moves it on into the parser, so the json must not be used after
// this call. readUser() does the same for one user.
QList<ServerUser> readUsers(json &&body) { return ServerUser::listFromJson(std::move(body)); }

ServerUser readUser(json &&body) { return ServerUser::fromJson(std::move(body)); }

// The described route first; only an answer that says it is absent (404 or
// 405) tries the older one. Any other refusal is the server's word on the
// request itself and is not sent again. When the older route is absent too,
// the first answer is the one that counts.
QCoro::Task<void> postUser(std::shared_ptr<HttpClient> http, RequestOptions current, RequestOptions legacy)
{
    // fetchOutcome() hands back a failure as a value, which lets both errors be held and compared
    // before one is thrown. The parameters are taken by value because this coroutine outlives the
    // call that started it.
    HttpOutcome first = co_await http->fetchOutcome(std::move(current));
    if (first.ok())
        co_return;
    // A 403, for example, is thrown at once and the legacy request is never sent.
    if (!api::hasStatus(first.error->exception, {404, 405}))
        throw first.error->exception;
    HttpOutcome older = co_await http->fetchOutcome(std::move(legacy));
    if (older.ok())
        co_return;
    // A 404 followed by a 405 throws the first 404; a 404 followed by a 400 throws the 400, since
    // the older route exists and has judged the request.
    if (api::hasStatus(older.error->exception, {404, 405}))
        throw first.error->exception;
    throw older.error->exception;
}

} // namespace

QCoro::Task<QList<ServerUser>> JellyfinAdminUsersApi::getUsers()
{
    return admin::fetchRead<QList<ServerUser>>(m_http, api::request("GET", QStringLiteral("/Users")), readUsers);
}

QCoro::Task<ServerUser> JellyfinAdminUsersApi::getUserById(QString userId)
{
    return admin::fetchRead<ServerUser>(m_http, api::request("GET", QStringLiteral("/Users/") + api::segment(userId)), readUser);
}

QCoro::Task<void> JellyfinAdminUsersApi::updateUserPassword(QString userId, std::optional<QString> newPassword,
                                                            bool resetPassword)
{
    ordered_json body = ordered_json::object();
    // No password leaves "NewPw" out of the body, which differs from an empty one, sent as "".
    if (newPassword)
        body["NewPw"] = newPassword->toStdString();
    body["ResetPassword"] = resetPassword;
    RequestOptions current = admin::jsonRequest("POST", QStringLiteral("/Users/Password"), body,
                                                QueryParams().add(QStringLiteral("userId"), userId));
    RequestOptions legacy = admin::jsonRequest("POST", QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Password"), body);
    return postUser(m_http, std::move(current), std::move(legacy));
}

QCoro::Task<ServerUser> JellyfinAdminUsersApi::createUser(QString name, std::optional<QString> password)
{
    ordered_json body = ordered_json::object();
    body["Name"] = name.toStdString();
    if (password)
        body["Password"] = password->toStdString();
    return admin::fetchRead<ServerUser>(m_http, admin::jsonRequest("POST", QStringLiteral("/Users/New"), body), readUser);
}

// Forwards the name and the configuration and drops every other member of user. {"Name": "a",
// "Id": 1, "Configuration": null} is sent as {"Name": "a", "Configuration": {}}. A policy in the
// object is dropped too; it goes through updateUserPolicy().
QCoro::Task<void> JellyfinAdminUsersApi::updateUser(QString userId, json user)
{
    ordered_json body = ordered_json::object();
    auto name = user.is_object() ? user.find("Name") : user.end();
    // A missing name, or a user that is no object, is sent as null and not refused here. The
    // configuration falls back to {} instead, even when it is an explicit null.
    body["Name"] = user.is_object() && name != user.end() ? ordered_json(*name) : ordered_json(nullptr);
    auto configuration = user.is_object() ? user.find("Configuration") : user.end();
    body["Configuration"] = user.is_object() && configuration != user.end() && !configuration->is_null()
        ? ordered_json(*configuration)
        : ordered_json::object();
    RequestOptions current = admin::jsonRequest("POST", QStringLiteral("/Users"), body,
                                                QueryParams().add(QStringLiteral("userId"), userId));
    RequestOptions legacy = admin::jsonRequest("POST", QStringLiteral("/Users/") + api::segment(userId), body);
    return postUser(m_http, std::move(current), std::move(legacy));
}

QCoro::Task<void> JellyfinAdminUsersApi::updateUserPolicy(QString userId, json policy)
{
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Policy"), policy));
}

QCoro::Task<void> JellyfinAdminUsersApi::deleteUser(QString userId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Users/") + api::segment(userId)));
}

} // namespace tarvo
