/*
 * Sends the plugin pages' changes to the active server and then marks the shared lists they affect
 * as stale. Each write takes the client first, awaits the request and only then asks for the hub,
 * so a request that throws leaves the lists as they were. Without a hub the write still goes out
 * and nothing is invalidated. The configuration page part prefers a fallback to an exception, so
 * it can answer without a client.
 */
#include "data/admin/admin_plugins_repository.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugin_records.h"

#include <server_core/api/admin_plugins_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/admin.h>

#include <QLoggingCategory>

namespace tarvo {

AdminPluginsRepository::AdminPluginsRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

// For the requests that cannot do without a server: throws StateError instead of returning null.
// Both the callback and its answer may be empty, and calling an empty std::function would throw a
// different exception.
std::shared_ptr<MediaServerClient> AdminPluginsRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

std::shared_ptr<AdminDataHub> AdminPluginsRepository::hub() const { return m_c.hub ? m_c.hub() : nullptr; }

// The arguments are taken by value because the coroutine may suspend; references could dangle by
// the time it resumes.
QCoro::Task<void> AdminPluginsRepository::installRelease(PackageInfo package, VersionInfo release)
{
    // Holding the shared pointer keeps this client alive across the await, even if another one
    // becomes active meanwhile.
    const std::shared_ptr<MediaServerClient> server = client();
    const std::optional<QString> repository =
        release.repositoryUrl.isEmpty() ? std::nullopt : std::optional<QString>(release.repositoryUrl);
    co_await server->adminPluginsApi().installPackage(package.name, package.guid, release.version, repository);
    if (const std::shared_ptr<AdminDataHub> shared = hub()) {
        shared->installedPlugins().invalidate();
        shared->availablePackages().invalidate();
    }
}

QCoro::Task<void> AdminPluginsRepository::togglePlugin(PluginInfo plugin)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Decides by the status in the record passed in, not by a fresh look at the server, so an
    // outdated record sends the request for its old state.
    if (plugin.status == PluginStatus::disabled)
        co_await server->adminPluginsApi().enablePlugin(plugin.id, plugin.version);
    else
        co_await server->adminPluginsApi().disablePlugin(plugin.id, plugin.version);
    if (const std::shared_ptr<AdminDataHub> shared = hub())
        shared->installedPlugins().invalidate();
}

QCoro::Task<void> AdminPluginsRepository::uninstallPlugin(PluginInfo plugin)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminPluginsApi().uninstallPlugin(plugin.id, plugin.version);
    if (const std::shared_ptr<AdminDataHub> shared = hub())
        shared->installedPlugins().invalidate();
}

QCoro::Task<void> AdminPluginsRepository::saveRepositories(QList<RepositoryInfo> repositories)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminPluginsApi().setRepositories(std::move(repositories));
    // The catalogue goes stale along with the repositories, since a changed repository list can
    // change the packages on offer.
    if (const std::shared_ptr<AdminDataHub> shared = hub()) {
        shared->repositories().invalidate();
        shared->availablePackages().invalidate();
    }
}

bool AdminPluginsRepository::hasAccessToken() const
{
    // Asks the callback directly rather than through client(), so a missing client means false,
    // not an exception.
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    const std::optional<QString> token = server ? server->accessToken() : std::nullopt;
    return token && !token->isEmpty();
}

QCoro::Task<QString> AdminPluginsRepository::configurationPageName(PluginInfo plugin)
{
    // Without a token the page list is not requested at all and the plugin's own name serves as
    // the page name.
    if (!hasAccessToken())
        co_return std::move(plugin.name);
    std::optional<QString> found;
    try {
        const std::shared_ptr<MediaServerClient> server = client();
        const QList<ConfigurationPageInfo> pages = co_await server->adminPluginsApi().getConfigurationPages();
        // The namespace is needed: the member function of the same name hides the free one here.
        found = tarvo::configurationPageName(pages, plugin.id);
    } catch (...) {
        // The plugin's own name is the page name then.
        qCInfo(lcAdminData) << "the configuration pages could not be read:" << failureReason();
    }
    // Reached after a lookup that succeeded, found no usable page, or failed; the last two leave
    // found empty.
    co_return found.value_or(std::move(plugin.name));
}

// Gives an empty string instead of throwing when no client is active.
QString AdminPluginsRepository::baseUrl() const
{
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    return server ? server->baseUrl() : QString();
}

QString AdminPluginsRepository::settingsAddress(const QString &pageName) const
{
    return pluginSettingsAddress(baseUrl(), pageName);
}

QCoro::Task<bool> AdminPluginsRepository::openInBrowser(QString address)
{
    // The opener is optional; without one the answer is false, the same as when the browser did
    // not take the address.
    if (!m_c.openInBrowser)
        co_return false;
    co_return co_await m_c.openInBrowser(std::move(address));
}

} // namespace tarvo
