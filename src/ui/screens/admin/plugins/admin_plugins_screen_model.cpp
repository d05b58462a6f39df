/*
 * Turns the shared lists of installed plugins and catalogue packages into the tiles and cards of
 * the plugins page, and runs the actions on them. attached() connects to both lists and watches
 * them; each change, search or filter then goes through rebuildInstalled() or rebuildCatalog().
 * These store the visible records next to the rows they make, in the same order, so an action can
 * find its record by row number. Actions start detached coroutines that send one request each and
 * report with a notice. They don't edit the rows: new state comes back through the shared lists.
 */
#include "ui/screens/admin/plugins/admin_plugins_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugin_records.h"
#include "data/admin/admin_plugins_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminPluginsCategory, "tarvotv.ui.admin.plugins")
const QLoggingCategory &lcAdminPlugins() { return lcAdminPluginsCategory(); }

QList<RecordListModel<AdminInstalledPluginRow>::Role> installedRoles()
{
    using M = RecordListModel<AdminInstalledPluginRow>;
    using R = AdminInstalledPluginRow;
    // The strings are the names by which QML reads the roles. Renaming one here and not in the QML
    // fails at run time, not when compiling.
    return {M::field("pluginId", &R::pluginId),       M::field("name", &R::name),
            M::field("versionText", &R::versionText), M::field("description", &R::description),
            M::field("updateText", &R::updateText),   M::field("pendingText", &R::pendingText),
            M::field("imageUrl", &R::imageUrl),       M::field("toggleLabel", &R::toggleLabel),
            M::field("updateLabel", &R::updateLabel), M::field("canUninstall", &R::canUninstall)};
}

QList<RecordListModel<AdminCatalogPackageRow>::Role> catalogRoles()
{
    using M = RecordListModel<AdminCatalogPackageRow>;
    using R = AdminCatalogPackageRow;
    return {M::field("guid", &R::guid),         M::field("name", &R::name),
            M::field("initial", &R::initial),   M::field("category", &R::category),
            M::field("overview", &R::overview), M::field("footer", &R::footer),
            M::field("installable", &R::installable)};
}

InstalledPluginFilter filterOf(AdminPluginsScreenModel::Filter filter)
{
    switch (filter) {
    case AdminPluginsScreenModel::Filter::All: return InstalledPluginFilter::all;
    case AdminPluginsScreenModel::Filter::Active: return InstalledPluginFilter::active;
    case AdminPluginsScreenModel::Filter::Restart: return InstalledPluginFilter::restart;
    }
    // Reached for a value outside the enumerators. The switch has no default, so the compiler can
    // warn when a new filter is left out.
    return InstalledPluginFilter::all;
}

// Builds a tile from its arguments alone, without reading the model. Texts that don't apply are
// left as the empty strings they start as.
AdminInstalledPluginRow installedRow(const PluginInfo &plugin, const PluginUpdateOffer &offer, const QString &baseUrl,
                                     const AppLocalizations &t)
{
    AdminInstalledPluginRow row;
    row.pluginId = plugin.id;
    row.name = plugin.name;
    row.versionText = QStringLiteral("v") + plugin.version;
    // Trimming is for the test alone: a description of blanks becomes empty, while any other keeps
    // its text unchanged, outer spaces included.
    row.description = plugin.description.trimmed().isEmpty() ? QString() : plugin.description;
    // This line needs just an available update, while updateLabel below also needs an installable
    // one. A tile can therefore announce an update and still have no menu entry for it.
    if (offer.available())
        row.updateText = t.adminPluginsUpdateAvailable(*offer.newestVersion);
    if (plugin.status == PluginStatus::restart)
        row.pendingText = t.adminPluginsChangesPending();
    else if (plugin.status == PluginStatus::deleted)
        row.pendingText = t.adminPluginsPendingRemoval();
    // The address is built from the server's base URL and the plugin id, so without either the
    // tile stays with the generic icon even if the plugin has an image.
    if (plugin.hasImage && !plugin.id.isEmpty() && !baseUrl.isEmpty())
        row.imageUrl = pluginImageAddress(baseUrl, plugin.id, plugin.version);
    row.toggleLabel = plugin.status == PluginStatus::disabled ? t.adminPluginsEnable() : t.adminPluginsDisable();
    if (offer.available() && offer.installable())
        row.updateLabel = t.adminPluginsInstallUpdateVersioned(*offer.newestVersion);
    row.canUninstall = plugin.canUninstall;
    return row;
}

AdminCatalogPackageRow catalogRow(const PackageInfo &package)
{
    AdminCatalogPackageRow row;
    row.guid = package.guid;
    row.name = package.name;
    row.initial = package.name.isEmpty() ? QStringLiteral("?") : package.name.left(1).toUpper();
    row.category = package.category;
    row.overview = package.overview;
    // With owner "ann" and first version "1.4" the footer is "ann · v1.4"; without an owner it is
    // "v1.4", and without versions just "ann". The separator is added only between two parts.
    QString footer = package.owner;
    if (!package.versions.isEmpty()) {
        if (!footer.isEmpty())
            footer += QStringLiteral(" · ");
        footer += QStringLiteral("v") + package.versions.first().version;
    }
    row.footer = footer;
    // The same condition that install() checks before it takes the first version.
    row.installable = !package.versions.isEmpty();
    return row;
}

// Returns a reference to avoid copying the list, so the fallback has to be static: a temporary
// would be gone when the caller reads it. The reference points into the optional and must not be
// kept beyond a change of its value.
template <class T>
const QList<T> &valueOrNone(const std::optional<QList<T>> &value)
{
    static const QList<T> none;
    return value ? *value : none;
}

} // namespace

AdminPluginsScreenModel::AdminPluginsScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_installed(new RecordListModel<AdminInstalledPluginRow>(installedRoles(), this))
    , m_catalog(new RecordListModel<AdminCatalogPackageRow>(catalogRoles(), this))
{
}

AdminPluginsScreenModel::~AdminPluginsScreenModel()
{
    // Closed first, so a request that ends after this finds its ticket false and leaves the
    // destroyed model alone.
    m_actions.close();
    // Balances the two watch() calls in attached(). Without a hub nothing was watched, so there is
    // nothing to undo.
    if (m_hub) {
        m_hub->installedPlugins().unwatch();
        m_hub->availablePackages().unwatch();
    }
}

void AdminPluginsScreenModel::attached()
{
    m_hub = dataHub();
    if (!m_hub)
        return;
    // The installed tiles read the catalogue too (their update offers).
    connect(&m_hub->installedPlugins(), &CachedQueryBase::changed, this, [this] { rebuildInstalled(); });
    connect(&m_hub->availablePackages(), &CachedQueryBase::changed, this, [this] {
        rebuildInstalled();
        rebuildCatalog();
    });
    // Watching starts after the connections are made, so a change signalled from here on reaches
    // the handlers. The two rebuilds that follow show what is cached already, for which no signal
    // need come.
    m_hub->installedPlugins().watch();
    m_hub->availablePackages().watch();
    rebuildInstalled();
    rebuildCatalog();
}

// The reference leads into the hub's own value. Use it within the current call and don't hold it
// over a co_await or a refresh; the records needed later are copied.
const QList<PluginInfo> &AdminPluginsScreenModel::plugins() const
{
    static const QList<PluginInfo> none;
    return m_hub ? valueOrNone(m_hub->installedPlugins().value()) : none;
}

const QList<PackageInfo> &AdminPluginsScreenModel::packages() const
{
    static const QList<PackageInfo> none;
    return m_hub ? valueOrNone(m_hub->availablePackages().value()) : none;
}

void AdminPluginsScreenModel::rebuildInstalled()
{
    const AppLocalizations t = currentAppLocalizations();
    const QString baseUrl = m_services.plugins ? m_services.plugins->baseUrl() : QString();
    // Built once before the loop, since the offer of each plugin is looked up in it.
    const QHash<QString, PackageInfo> byGuid = packagesByGuid(packages());
    // Row i of m_installed must describe m_shownPlugins[i], because pluginAt() uses the row number
    // as index. Skipping or reordering a plugin in the loop below would make an action hit a
    // different plugin from the one on the tile.
    m_shownPlugins = visibleInstalledPlugins(plugins(), filterOf(m_filter), m_query);
    QList<AdminInstalledPluginRow> rows;
    for (const PluginInfo &plugin : m_shownPlugins)
        rows.append(installedRow(plugin, pluginUpdateOffer(plugin, byGuid), baseUrl, t));
    m_installed->setRows(rows);
    // Published after the rows are set, since installedEmptyText() reads their count.
    m_notifier.publish();
}

void AdminPluginsScreenModel::rebuildCatalog()
{
    // Taken from all packages and not from the visible ones, so choosing a category doesn't remove
    // the others from the choice.
    m_categories = packageCategories(packages());
    // Kept in step with the rows in the same way as m_shownPlugins: install() looks up its package
    // here by row number.
    m_shownPackages = visibleCatalogPackages(packages(), m_category, m_query);
    QList<AdminCatalogPackageRow> rows;
    for (const PackageInfo &package : m_shownPackages)
        rows.append(catalogRow(package));
    m_catalog->setRows(rows);
    m_notifier.publish();
}

void AdminPluginsScreenModel::setQuery(const QString &text)
{
    // Without this test, writing the same text again would rebuild both lists for nothing.
    if (text == m_query)
        return;
    m_query = text; // as typed: both tabs compare it lower-cased
    rebuildInstalled();
    rebuildCatalog();
}

void AdminPluginsScreenModel::setFilter(Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // The status filter has no bearing on the catalogue, so that list is left as it is.
    rebuildInstalled();
}

void AdminPluginsScreenModel::chooseCategory(const QString &category)
{
    // Choosing "Books" sets it, and choosing "Books" again clears it. With nothing chosen the
    // optional is empty and compares unequal to any text, so the first choice is always taken.
    if (category.isEmpty() || m_category == category)
        m_category.reset();
    else
        m_category = category;
    rebuildCatalog();
}

bool AdminPluginsScreenModel::installedLoading() const
{
    // Without a hub the list counts as loading, while installedFailed() and installedError() then
    // report nothing.
    return !m_hub || adminListLoading(&m_hub->installedPlugins(), m_hub->installedPlugins().value().has_value());
}

bool AdminPluginsScreenModel::installedFailed() const
{
    return m_hub && adminListFailed(&m_hub->installedPlugins(), m_hub->installedPlugins().value().has_value());
}

QString AdminPluginsScreenModel::installedError() const
{
    return m_hub ? adminListError(&m_hub->installedPlugins(), m_hub->installedPlugins().value().has_value()) : QString();
}

QString AdminPluginsScreenModel::installedEmptyText() const
{
    // Stays empty until a list has been loaded, so a first load is not mistaken for a server
    // without plugins.
    if (!m_hub || !m_hub->installedPlugins().value() || m_installed->count() > 0)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    // A search takes precedence over the filter: with a query typed and Active chosen, the text
    // speaks of the search.
    if (!m_query.isEmpty())
        return t.adminPluginsNoSearchResults();
    switch (m_filter) {
    case Filter::All: return t.adminPluginsNoneInstalled();
    case Filter::Active: return t.adminPluginsNoneActive();
    case Filter::Restart: return t.adminPluginsNoneRequireRestart();
    }
    return {};
}

bool AdminPluginsScreenModel::catalogLoading() const
{
    return !m_hub || adminListLoading(&m_hub->availablePackages(), m_hub->availablePackages().value().has_value());
}

bool AdminPluginsScreenModel::catalogFailed() const
{
    return m_hub && adminListFailed(&m_hub->availablePackages(), m_hub->availablePackages().value().has_value());
}

QString AdminPluginsScreenModel::catalogError() const
{
    return m_hub ? adminListError(&m_hub->availablePackages(), m_hub->availablePackages().value().has_value()) : QString();
}

QString AdminPluginsScreenModel::catalogEmptyText() const
{
    if (!m_hub || !m_hub->availablePackages().value() || m_catalog->count() > 0)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    return m_query.isEmpty() ? t.adminPluginsCatalogEmpty() : t.adminPluginsCatalogNoSearchResults();
}

QString AdminPluginsScreenModel::confirmMessage() const
{
    return m_uninstalling ? currentAppLocalizations().adminUninstallPluginConfirm(m_uninstalling->name) : QString();
}

void AdminPluginsScreenModel::retryInstalled()
{
    // Marks the shared list stale and does no more; the outcome arrives through the changed
    // connection made in attached().
    if (m_hub)
        m_hub->installedPlugins().invalidate();
}

void AdminPluginsScreenModel::retryCatalog()
{
    if (m_hub)
        m_hub->availablePackages().invalidate();
}

// Gives a copy of the record, or nothing for a row outside the list. With three plugins shown,
// rows 0 to 2 are valid, while -1 and 3 give nullopt, as can happen when the list shrinks under an
// open menu.
std::optional<PluginInfo> AdminPluginsScreenModel::pluginAt(int row) const
{
    if (row < 0 || row >= m_shownPlugins.size())
        return std::nullopt;
    return m_shownPlugins.at(row);
}

void AdminPluginsScreenModel::toggle(int row)
{
    if (const std::optional<PluginInfo> plugin = pluginAt(row))
        runDetached(runToggle(*plugin), lcAdminPlugins, "toggling a plugin");
}

void AdminPluginsScreenModel::installUpdate(int row)
{
    const std::optional<PluginInfo> plugin = pluginAt(row);
    if (!plugin)
        return;
    // The row holds just display texts, so the offer is worked out again from the present
    // catalogue. Both tests must pass before package and release are dereferenced.
    const PluginUpdateOffer offer = pluginUpdateOffer(*plugin, packagesByGuid(packages()));
    if (!offer.available() || !offer.installable())
        return;
    runDetached(runInstall(*offer.package, *offer.release, plugin), lcAdminPlugins, "updating a plugin");
}

void AdminPluginsScreenModel::requestUninstall(int row)
{
    const std::optional<PluginInfo> plugin = pluginAt(row);
    if (!plugin || !plugin->canUninstall)
        return;
    // Holds the record and not the row number, so a rebuild while the question is open can't turn
    // it on another plugin.
    m_uninstalling = plugin;
    // Published before the signal, so confirmMessage already names this plugin when the question
    // is shown.
    m_notifier.publish();
    emit uninstallAsked();
}

void AdminPluginsScreenModel::confirmUninstall()
{
    if (!m_uninstalling)
        return;
    // Copied before the reset, which destroys the held record. As the optional is empty from then
    // on, a second confirmation does nothing.
    const PluginInfo plugin = *m_uninstalling;
    m_uninstalling.reset();
    m_notifier.publish();
    runDetached(runUninstall(plugin), lcAdminPlugins, "uninstalling a plugin");
}

void AdminPluginsScreenModel::cancelUninstall()
{
    if (!m_uninstalling)
        return;
    m_uninstalling.reset();
    m_notifier.publish();
}

void AdminPluginsScreenModel::install(int row)
{
    // The order matters: the bounds are tested before at() is called, and the versions before
    // first() is taken below.
    if (row < 0 || row >= m_shownPackages.size() || m_shownPackages.at(row).versions.isEmpty())
        return;
    const PackageInfo package = m_shownPackages.at(row);
    runDetached(runInstall(package, package.versions.first(), std::nullopt), lcAdminPlugins, "installing a package");
}

QCoro::Task<void> AdminPluginsScreenModel::runToggle(PluginInfo plugin)
{
    // Taken before the wait and tested after it, since the model may be destroyed while the
    // request runs. After the co_await no member may be used until the ticket has been tested.
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] = co_await adminRequest(m_services.plugins, &AdminPluginsRepository::togglePlugin, plugin);
    // A successful toggle ends without a notice, unlike an uninstall or install, which report both
    // outcomes.
    if (!ticket || !failure)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    notify(t.adminPluginToggleFailed(describeError(failure, t)), true);
}

QCoro::Task<void> AdminPluginsScreenModel::runUninstall(PluginInfo plugin)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] = co_await adminRequest(m_services.plugins, &AdminPluginsRepository::uninstallPlugin, plugin);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    notify(failure ? t.adminPluginUninstallFailed(describeError(failure, t)) : t.adminPluginRemoveAfterRestart(plugin.name),
         bool(failure));
}

// Serves both a new install and an update. The request is the same for both; updating just selects
// the wording of the notice and is nullopt when called from install().
QCoro::Task<void> AdminPluginsScreenModel::runInstall(PackageInfo package, VersionInfo release,
                                                      std::optional<PluginInfo> updating)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] =
        co_await adminRequest(m_services.plugins, &AdminPluginsRepository::installRelease, package, release);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (updating)
        notify(failure ? t.adminPluginUpdateFailed(describeError(failure, t))
                     : t.adminPluginUpdating(updating->name, release.version),
             bool(failure));
    else
        notify(failure ? t.adminPackageInstallFailed(describeError(failure, t)) : t.adminPluginsInstalling(package.name),
             bool(failure));
}

} // namespace tarvo
