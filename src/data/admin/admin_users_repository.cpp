/*
 * Carries out the user pages' requests as coroutines against the active media server. Each one
 * first takes a shared pointer from client() and holds it until it ends, so the client outlives
 * every suspension even if the session moves on. The writing methods call usersChanged only after
 * the server has accepted the request; a failure leaves by exception before that, and the cached
 * queries stay as they are. loadEditor only reads and so invalidates nothing.
 */
#include "data/admin/admin_users_repository.h"

#include "data/admin/admin_data_hub.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/api/admin_devices_api.h>
#include <server_core/api/admin_library_api.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/api/admin_users_api.h>
#include <server_core/api/image_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/server_user.h>

#include <optional>

namespace tarvo {

namespace {

// A list the editor can do without: empty when its request fails.
template <typename T>
QCoro::Task<QList<T>> tolerantList(QCoro::Task<QList<T>> request)
{
    try {
        co_return co_await std::move(request);
    } catch (...) {
        qCDebug(lcAdminData) << "a user editor list could not be read:" << failureReason();
        co_return QList<T>(); // the tab then offers nothing of it
    }
}

} // namespace

AdminUsersRepository::AdminUsersRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

std::shared_ptr<MediaServerClient> AdminUsersRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    // The callers are coroutines, so this throw reaches whoever awaits their task as its failure.
    if (!client)
        throw StateError("No active server clients");
    return client;
}

void AdminUsersRepository::usersChanged(const QString &userId) const
{
    const std::shared_ptr<AdminDataHub> hub = m_c.hub ? m_c.hub() : nullptr;
    if (!hub)
        return;
    hub->users().invalidate();
    // Only an entry that find() returns is made stale; a user without one needs nothing here.
    if (CachedQuery<ServerUser> *entry = hub->user().find(userId))
        entry->invalidate();
}

// The id is taken by value because a reference could dangle once the coroutine has suspended and
// its caller moved on.
QCoro::Task<void> AdminUsersRepository::setDisabled(QString userId, bool disabled)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // The policy is sent whole, so starting from a cached copy could undo changes made on the
    // server since it was read.
    const ServerUser user = co_await server->adminUsersApi().getUserById(userId);
    if (!user.policy)
        throw DescribedError(currentAppLocalizations().failureBadAnswer());
    UserPolicy policy = *user.policy;
    policy.isDisabled = disabled;
    // Going through text rebuilds the policy as a plain nlohmann::json value.
    co_await server->adminUsersApi().updateUserPolicy(userId, nlohmann::json::parse(policy.toJson().dump()));
    usersChanged(userId);
}

QCoro::Task<void> AdminUsersRepository::deleteUser(QString userId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminUsersApi().deleteUser(userId);
    usersChanged(userId);
}

QCoro::Task<ServerUser> AdminUsersRepository::createUser(QString name, QString password)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Only the name is trimmed. Blanks in a password count, so one made of spaces is sent as it
    // is.
    const std::optional<QString> secret = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    ServerUser created = co_await server->adminUsersApi().createUser(name.trimmed(), secret);
    usersChanged(created.id);
    co_return created;
}

QCoro::Task<AdminUserEditorData> AdminUsersRepository::loadEditor(QString userId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Both requests are made before either is awaited, so neither waits for the other to finish.
    auto userRequest = server->adminUsersApi().getUserById(userId);
    auto librariesRequest = server->adminLibraryApi().getVirtualFolders();
    AdminUserEditorData data;
    std::exception_ptr failure;
    try {
        data.user = co_await std::move(userRequest);
    } catch (...) {
        failure = std::current_exception(); // raised once both are in
    }
    try {
        data.libraries = co_await std::move(librariesRequest);
    } catch (...) {
        // When both requests fail, the user's failure is the one reported.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    AdminSystemApi &system = server->adminSystemApi();
    // From here on a failed request costs only its own list: tolerantList answers an empty one and
    // the next request still runs. The system reference stays valid because server is held until
    // the end.
    data.ratings = parentalRatingOptions(co_await tolerantList(system.getParentalRatings()));
    data.authProviders = adminProviders(co_await tolerantList(system.getAuthProviders()));
    data.resetProviders = adminProviders(co_await tolerantList(system.getPasswordResetProviders()));
    data.devices = co_await tolerantList(server->adminDevicesApi().getDevices());
    co_return data;
}

QCoro::Task<UserPolicy> AdminUsersRepository::savePolicy(QString userId, PolicyDraft draft)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const nlohmann::json body = draft.toJson();
    co_await server->adminUsersApi().updateUserPolicy(userId, body);
    usersChanged(userId);
    // The result is read back from the body that was sent, not from a reply, so it reflects
    // exactly what this save contained.
    co_return UserPolicy::fromJson(body);
}

QCoro::Task<void> AdminUsersRepository::rename(QString userId, QString name, std::optional<UserConfiguration> configuration)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Without a configuration an empty object is sent, so the key is present either way.
    nlohmann::json body = {{"Name", name.toStdString()},
                           {"Configuration", configuration ? configuration->toJson() : nlohmann::json::object()}};
    co_await server->adminUsersApi().updateUser(userId, std::move(body));
    usersChanged(userId);
}

QCoro::Task<void> AdminUsersRepository::setPassword(QString userId, std::optional<QString> newPassword)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // No value means removal and sets the reset flag; an empty string is still a value and does
    // not. The flag is read before newPassword is moved away.
    const bool reset = !newPassword.has_value();
    co_await server->adminUsersApi().updateUserPassword(userId, std::move(newPassword), reset);
    usersChanged(userId); // the cards tell whether a password is set
}

QString AdminUsersRepository::userImageUrl(const QString &userId) const
{
    // client() is not used here because it throws when there is no client, while a missing image
    // address is an ordinary answer.
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    return server ? server->imageApi().getUserImageUrl(userId) : QString();
}

} // namespace tarvo
