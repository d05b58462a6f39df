#pragma once

// The plugin and repository pages' writes: install a package or an update,
// enable or disable a plugin, uninstall it, write the whole repository list;
// each makes the shared lists it changed stale. Also the plugin's
// configuration page of the server's web interface, opened in the browser.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;
struct PackageInfo;
struct PluginInfo;
struct RepositoryInfo;
struct VersionInfo;

class AdminPluginsRepository {
public:
    // Hands an address to the system browser; whether it took it.
    using BrowserOpener = std::function<QCoro::Task<bool>(QString address)>;

    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        std::function<std::shared_ptr<AdminDataHub>()> hub;
        BrowserOpener openInBrowser;
    };

    explicit AdminPluginsRepository(Collaborators collaborators);

    // The release's repository address goes along only when it is not empty.
    // Both plugin lists go stale.
    QCoro::Task<void> installRelease(PackageInfo package, VersionInfo release);
    // A disabled plugin is enabled, any other disabled; the installed list goes stale.
    QCoro::Task<void> togglePlugin(PluginInfo plugin);
    QCoro::Task<void> uninstallPlugin(PluginInfo plugin);
    // The whole list in one request; the repositories and the catalogue go stale.
    QCoro::Task<void> saveRepositories(QList<RepositoryInfo> repositories);

    // Whether the active client holds a non-empty token.
    bool hasAccessToken() const;
    // The plugin's page name from the server's list, else the plugin's name;
    // a failed or unusable lookup falls back silently.
    QCoro::Task<QString> configurationPageName(PluginInfo plugin);
    // The address of that page on the active server.
    QString settingsAddress(const QString &pageName) const;
    QCoro::Task<bool> openInBrowser(QString address);

    QString baseUrl() const;

private:
    std::shared_ptr<MediaServerClient> client() const;
    std::shared_ptr<AdminDataHub> hub() const;

    Collaborators m_c;
};

} // namespace tarvo
