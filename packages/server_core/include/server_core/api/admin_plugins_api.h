#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

struct PackageInfo;
struct PluginInfo;
struct RepositoryInfo;

// One configuration page of the server's web interface ("/web/ConfigurationPages").
struct ConfigurationPageInfo {
    QString name;      // "Name" in its text form, trimmed
    QString pluginId;  // "PluginId" in its text form
    bool enableInMainMenu = false;
};

// Plugin repositories, the package catalogue and installed plugins. Enabling,
// disabling and uninstalling try the version as given, then its numeric
// prefix ("1.2.3.4-beta", then "1.2.3.4"), moving on only after a 404.
class AdminPluginsApi {
public:
    virtual ~AdminPluginsApi() = default;

    virtual QCoro::Task<QList<RepositoryInfo>> getRepositories() = 0;
    virtual QCoro::Task<void> setRepositories(QList<RepositoryInfo> repositories) = 0;
    virtual QCoro::Task<QList<PackageInfo>> getAvailablePackages() = 0;
    virtual QCoro::Task<QList<PluginInfo>> getInstalledPlugins() = 0;
    virtual QCoro::Task<void> installPackage(QString name, QString assemblyGuid, QString version,
                                             std::optional<QString> repositoryUrl = std::nullopt) = 0;
    virtual QCoro::Task<void> enablePlugin(QString pluginId, QString version) = 0;
    virtual QCoro::Task<void> disablePlugin(QString pluginId, QString version) = 0;
    virtual QCoro::Task<void> uninstallPlugin(QString pluginId, QString version) = 0;
    // The web interface's configuration pages, its object entries in the
    // server's order (anything but a list: none). The lookup carries the
    // token, so it is limited in time and stays on the server's origin.
    virtual QCoro::Task<QList<ConfigurationPageInfo>> getConfigurationPages() = 0;
};

} // namespace tarvo
