#include "data/admin/admin_users_repository.h"

#include "data/admin/admin_data_hub.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/api/admin_users_api.h>
#include <server_core/api/image_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/server_user.h>

#include <optional>

namespace tarvo {

AdminUsersRepository::AdminUsersRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

std::shared_ptr<MediaServerClient> AdminUsersRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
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
    if (CachedQuery<ServerUser> *entry = hub->user().find(userId))
        entry->invalidate();
}

QCoro::Task<void> AdminUsersRepository::setDisabled(QString userId, bool disabled)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const ServerUser user = co_await server->adminUsersApi().getUserById(userId);
    if (!user.policy)
        throw DescribedError(currentAppLocalizations().failureBadAnswer());
    UserPolicy policy = *user.policy;
    policy.isDisabled = disabled;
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
    const std::optional<QString> secret = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    ServerUser created = co_await server->adminUsersApi().createUser(name.trimmed(), secret);
    usersChanged(created.id);
    co_return created;
}

QString AdminUsersRepository::userImageUrl(const QString &userId) const
{
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    return server ? server->imageApi().getUserImageUrl(userId) : QString();
}

} // namespace tarvo
