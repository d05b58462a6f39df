/*
 * Works out what the plugin and repository pages display, as free functions that take the server's
 * lists and return new values without touching the caller's. Update offers join an installed
 * plugin to its package through the guid index and leave the choice of release to the version
 * comparison. The repository functions share one convention: sorting tags each entry with its
 * place in the server's list, and the edits take that place, not the displayed one.
 */
#include "data/admin/admin_plugin_records.h"

#include "data/admin/admin_plugin_version.h"

#include <QUrl>

#include <algorithm>

namespace tarvo {

namespace {

// Encodes "/" and other reserved characters too, so a value cannot break out of its path segment
// or query value: "a b/c" becomes "a%20b%2Fc". The result is pure ASCII, which is why fromLatin1
// loses nothing.
QString component(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Lower-cases the haystack only; the needle must already be in lower case or it may never match.
bool containsLower(const QString &haystack, const QString &needle) { return haystack.toLower().contains(needle); }

bool validIndex(const QList<RepositoryInfo> &list, int index) { return index >= 0 && index < list.size(); }

QString repositoryKey(const RepositoryInfo &repo) { return (repo.name.isEmpty() ? repo.url : repo.name).toLower(); }

} // namespace

QHash<QString, PackageInfo> packagesByGuid(const QList<PackageInfo> &packages)
{
    // Holds copies, so the index stays usable after the package list is gone.
    QHash<QString, PackageInfo> byGuid;
    for (const PackageInfo &package : packages)
        if (!package.guid.isEmpty())
            byGuid.insert(package.guid, package);
    return byGuid;
}

// Fills the offer in steps and returns early with what it has: an empty offer when the plugin has
// no version, no package carries its id, or no release is newer. With version 1.9 and releases
// 1.8, 1.10 and 1.9.5, the offer is 1.10.
PluginUpdateOffer pluginUpdateOffer(const PluginInfo &plugin, const QHash<QString, PackageInfo> &byGuid)
{
    PluginUpdateOffer offer;
    const auto it = byGuid.constFind(plugin.id);
    if (plugin.version.isEmpty() || it == byGuid.constEnd())
        return offer;
    offer.newestVersion = latestVersionAfter(plugin.version, it->versions);
    if (!offer.newestVersion)
        return offer;
    offer.release = latestVersionInfoAfter(plugin.version, it->versions);
    offer.package = *it;
    return offer;
}

bool pluginPassesFilter(const PluginInfo &plugin, InstalledPluginFilter filter)
{
    switch (filter) {
    case InstalledPluginFilter::all: return true;
    case InstalledPluginFilter::active: return plugin.status == PluginStatus::active;
    case InstalledPluginFilter::restart:
        // A deleted plugin is listed with those waiting for a restart, the same grouping the
        // notification summary uses.
        return plugin.status == PluginStatus::restart || plugin.status == PluginStatus::deleted;
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a new filter is not handled above.
    return true;
}

QList<PluginInfo> visibleInstalledPlugins(const QList<PluginInfo> &plugins, InstalledPluginFilter filter,
                                          const QString &query)
{
    const QString needle = query.toLower();
    QList<PluginInfo> out;
    for (const PluginInfo &plugin : plugins) {
        if (!pluginPassesFilter(plugin, filter))
            continue;
        // An empty query lets everything through. The query is not trimmed, so blanks in it must
        // match as well.
        if (!needle.isEmpty() && !containsLower(plugin.name, needle) && !containsLower(plugin.description, needle))
            continue;
        out.append(plugin);
    }
    return out;
}

QStringList packageCategories(const QList<PackageInfo> &packages)
{
    QStringList categories;
    for (const PackageInfo &package : packages)
        if (!package.category.isEmpty() && !categories.contains(package.category))
            categories.append(package.category);
    // Comparing by character code puts capitals first, so "Zoo" comes before "anime"; "Anime" and
    // "anime" stay two categories.
    std::sort(categories.begin(), categories.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return categories;
}

QList<PackageInfo> visibleCatalogPackages(const QList<PackageInfo> &packages, const std::optional<QString> &category,
                                          const QString &query)
{
    const QString needle = query.toLower();
    QList<PackageInfo> out;
    for (const PackageInfo &package : packages) {
        // No category means no restriction, while a category that is set must match exactly, case
        // included.
        if (category && package.category != *category)
            continue;
        if (!needle.isEmpty() && !containsLower(package.name, needle) && !containsLower(package.overview, needle) &&
            !containsLower(package.description, needle))
            continue;
        out.append(package);
    }
    return out;
}

QString pluginImageAddress(const QString &baseUrl, const QString &pluginId, const QString &version)
{
    // Drops one trailing slash so that the joined path does not start with two.
    QString base = baseUrl;
    if (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/Plugins/") + component(pluginId) + u'/' + component(version) + QStringLiteral("/Image");
}

int compareRepositoriesAlphabetical(const RepositoryInfo &a, const RepositoryInfo &b)
{
    const int order = QString::compare(repositoryKey(a), repositoryKey(b), Qt::CaseSensitive);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QList<IndexedRepository> sortedRepositories(const QList<RepositoryInfo> &repositories, RepoSortOption option)
{
    QList<IndexedRepository> out;
    // The indexes are fixed before any reordering; they are what lets an edit on a sorted row
    // reach the right entry of the server's list.
    for (int i = 0; i < repositories.size(); ++i)
        out.append(IndexedRepository{i, repositories.at(i)});
    switch (option) {
    case RepoSortOption::dateAddedOldest: break;
    case RepoSortOption::dateAddedNewest: std::reverse(out.begin(), out.end()); break;
    case RepoSortOption::alphabeticalAsc:
        std::stable_sort(out.begin(), out.end(), [](const IndexedRepository &a, const IndexedRepository &b) {
            return compareRepositoriesAlphabetical(a.repo, b.repo) < 0;
        });
        break;
    case RepoSortOption::alphabeticalDesc:
        // Sorts with the comparison turned round rather than reversing the ascending result, which
        // would also reverse equal names. For b, A, a the original indexes come out as 0, 1, 2
        // here; a reversal would give 0, 2, 1.
        std::stable_sort(out.begin(), out.end(), [](const IndexedRepository &a, const IndexedRepository &b) {
            return compareRepositoriesAlphabetical(a.repo, b.repo) > 0;
        });
        break;
    }
    return out;
}

// The index is the originalIndex of a sorted row. The list is taken by value, so the caller's own
// list stays as it was, and an index that went out of range gives none instead of a changed list.
std::optional<QList<RepositoryInfo>> repositoriesWithReplaced(QList<RepositoryInfo> list, int index,
                                                              const RepositoryInfo &repo)
{
    if (!validIndex(list, index))
        return std::nullopt;
    list[index] = repo;
    return list;
}

std::optional<QList<RepositoryInfo>> repositoriesWithRemoved(QList<RepositoryInfo> list, int index)
{
    if (!validIndex(list, index))
        return std::nullopt;
    list.removeAt(index);
    return list;
}

std::optional<QList<RepositoryInfo>> repositoriesWithToggled(QList<RepositoryInfo> list, int index)
{
    if (!validIndex(list, index))
        return std::nullopt;
    // Copied first because the entry it is read from is overwritten on the next line.
    const RepositoryInfo old = list.at(index);
    list[index] = RepositoryInfo{old.name, old.url, !old.enabled};
    return list;
}

RepositoryInfo repositoryFromDialog(const QString &name, const QString &url, bool enabled)
{
    return RepositoryInfo{name.trimmed(), url.trimmed(), enabled};
}

// Tests the trimmed text, as repositoryFromDialog stores it, so an address of blanks alone cannot
// be saved.
bool repositoryDialogCanSave(const QString &url) { return !url.trimmed().isEmpty(); }

std::optional<QString> configurationPageName(const QList<ConfigurationPageInfo> &pages, const QString &pluginId)
{
    const QString id = pluginId.toLower();
    const ConfigurationPageInfo *chosen = nullptr;
    for (const ConfigurationPageInfo &page : pages) {
        if (page.pluginId.toLower() != id)
            continue;
        // A main menu page ends the search at once; any other is only remembered if it is the
        // first. For pages A (not in the menu), B and C (both in it) the answer is B.
        if (page.enableInMainMenu) {
            chosen = &page;
            break;
        }
        if (!chosen)
            chosen = &page;
    }
    // A blank name on the chosen page gives none; the plugin's other pages are not tried instead.
    if (!chosen || chosen->name.trimmed().isEmpty())
        return std::nullopt;
    return chosen->name.trimmed();
}

QString pluginSettingsAddress(const QString &baseUrl, const QString &pageName)
{
    QString base = baseUrl;
    if (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/web/#/configurationpage?name=") + component(pageName);
}

} // namespace tarvo
