#pragma once

// What the plugin and repository pages show, worked out from the server's
// lists: the installed plugins under a filter and a search with their update
// offers, the catalogue under a category and a search, the repositories in a
// display order that keeps each one's place in the server's list, and the
// address of a plugin's configuration page.

#include <server_core/api/admin_plugins_api.h>
#include <server_core/models/admin.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

enum class InstalledPluginFilter { all, active, restart };

// A plugin's newest release above its version, that release's record and the
// catalogue package it came from; all absent when there is none.
struct PluginUpdateOffer {
    std::optional<QString> newestVersion;
    std::optional<VersionInfo> release;
    std::optional<PackageInfo> package;

    bool available() const { return newestVersion.has_value(); }
    // Offered as an action only when both the record and the package are known.
    bool installable() const { return release.has_value() && package.has_value(); }
};

// The catalogue by non-empty guid; a later package with the same guid wins.
QHash<QString, PackageInfo> packagesByGuid(const QList<PackageInfo> &packages);
PluginUpdateOffer pluginUpdateOffer(const PluginInfo &plugin, const QHash<QString, PackageInfo> &byGuid);

bool pluginPassesFilter(const PluginInfo &plugin, InstalledPluginFilter filter);
// The filter, then the query in the lower-cased name or description; the
// server's order.
QList<PluginInfo> visibleInstalledPlugins(const QList<PluginInfo> &plugins, InstalledPluginFilter filter,
                                          const QString &query);

// The distinct non-empty categories, by character codes.
QStringList packageCategories(const QList<PackageInfo> &packages);
// The category (none: all), then the query in the lower-cased name, overview
// or description; the server's order.
QList<PackageInfo> visibleCatalogPackages(const QList<PackageInfo> &packages, const std::optional<QString> &category,
                                          const QString &query);

// The plugin's image on the server: base, "/Plugins/", id, "/", version,
// "/Image", each part percent-encoded. The token is not put in the address:
// the image is fetched with the client's authorization header.
QString pluginImageAddress(const QString &baseUrl, const QString &pluginId, const QString &version);

// ---- repositories ----

enum class RepoSortOption { dateAddedOldest, dateAddedNewest, alphabeticalAsc, alphabeticalDesc };

struct IndexedRepository {
    int originalIndex = 0;
    RepositoryInfo repo;
};

// Name, or address when the name is empty, lower-cased; compared by character codes.
int compareRepositoriesAlphabetical(const RepositoryInfo &a, const RepositoryInfo &b);
// Equal keys keep the server's order.
QList<IndexedRepository> sortedRepositories(const QList<RepositoryInfo> &repositories, RepoSortOption option);

// The list with one entry changed; none when the index is no longer in it.
std::optional<QList<RepositoryInfo>> repositoriesWithReplaced(QList<RepositoryInfo> list, int index,
                                                              const RepositoryInfo &repo);
std::optional<QList<RepositoryInfo>> repositoriesWithRemoved(QList<RepositoryInfo> list, int index);
std::optional<QList<RepositoryInfo>> repositoriesWithToggled(QList<RepositoryInfo> list, int index);
// What the repository dialog answers: the trimmed name and address, the switch.
RepositoryInfo repositoryFromDialog(const QString &name, const QString &url, bool enabled);
bool repositoryDialogCanSave(const QString &url);

// ---- the configuration page ----

// The page of the plugin (ids compared in lower case): the first one shown in
// the main menu, else the first; its trimmed name, or none.
std::optional<QString> configurationPageName(const QList<ConfigurationPageInfo> &pages, const QString &pluginId);
// The base without one trailing "/", "/web/#/configurationpage?name=", the
// name percent-encoded as a URI component.
QString pluginSettingsAddress(const QString &baseUrl, const QString &pageName);

} // namespace tarvo
