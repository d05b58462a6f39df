/*
 * Backs the page of one installed plugin by joining two sources: the hub's installed list, which
 * gives m_plugin, and the plugin catalogue, which gives m_package. loadPackage() fetches the
 * latter in the background, and rebuild() looks the plugin up again and refills the detail and
 * release rows. Either part may be absent, so the getters for banner, image, description and
 * update fall back or return nothing. Actions hand copies of the records to coroutines, which call
 * the plugins repository and report the outcome as a notice.
 */
#include "ui/screens/admin/plugins/admin_plugin_detail_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugin_records.h"
#include "data/admin/admin_plugin_version.h"
#include "data/admin/admin_plugins_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminPluginDetailCategory, "tarvotv.ui.admin.plugins")
const QLoggingCategory &lcAdminPluginDetail() { return lcAdminPluginDetailCategory(); }

// A package with 25 versions shows the first 10, in the order the catalogue lists them.
constexpr int kShownReleases = 10;

// The names given here and in releaseRoles() are the roles QML delegates read, so renaming one
// means changing the delegates too.
QList<RecordListModel<AdminPluginDetailRow>::Role> detailRoles()
{
    using M = RecordListModel<AdminPluginDetailRow>;
    return {M::field("label", &AdminPluginDetailRow::label), M::field("value", &AdminPluginDetailRow::value)};
}

QList<RecordListModel<AdminPluginReleaseRow>::Role> releaseRoles()
{
    using M = RecordListModel<AdminPluginReleaseRow>;
    using R = AdminPluginReleaseRow;
    return {M::field("version", &R::version), M::field("timestamp", &R::timestamp), M::field("changelog", &R::changelog),
            M::field("installed", &R::installed)};
}

// The details table's status words, fixed English texts.
QString statusWord(PluginStatus status)
{
    // No default case, so a compiler can warn when a new status has no word; the empty return
    // below catches values outside the enum.
    switch (status) {
    case PluginStatus::active: return QStringLiteral("Active");
    case PluginStatus::restart: return QStringLiteral("Restart Required");
    case PluginStatus::disabled: return QStringLiteral("Disabled");
    case PluginStatus::notSupported: return QStringLiteral("Not Supported");
    case PluginStatus::malfunctioned: return QStringLiteral("Malfunctioned");
    case PluginStatus::superseded: return QStringLiteral("Superseded");
    case PluginStatus::deleted: return QStringLiteral("Pending Removal");
    }
    return {};
}

// The toggle's one message: a version the server does not know, another
// answer of the server, or any other failure with its text.
QString toggleFailureText(const std::exception_ptr &failure, const AppLocalizations &t)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        return e.statusCode() == 404 ? t.adminPluginDetailToggle404() : t.adminPluginDetailToggleDioError();
    } catch (...) {
        return t.adminPluginToggleFailed(describeError(std::current_exception(), t));
    }
}

} // namespace

AdminPluginDetailScreenModel::AdminPluginDetailScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::installedPlugins>, true, parent)
    , m_details(new RecordListModel<AdminPluginDetailRow>(detailRoles(), this))
    , m_releases(new RecordListModel<AdminPluginReleaseRow>(releaseRoles(), this))
{
}

// Closes both generations first, so that coroutines still awaiting find their tickets void and
// leave the members alone.
AdminPluginDetailScreenModel::~AdminPluginDetailScreenModel()
{
    m_actions.close();
    m_packageLoad.close();
}

void AdminPluginDetailScreenModel::attached()
{
    AdminListScreenModel::attached();
    // The id may be set before or after the hub is there. Whichever comes second starts the
    // package load, here or in setPluginId().
    if (m_hub && !m_pluginId.isEmpty())
        runDetached(loadPackage(m_pluginId), lcAdminPluginDetail, "reading a plugin's package");
}

void AdminPluginDetailScreenModel::setPluginId(const QString &id)
{
    if (id == m_pluginId)
        return;
    m_pluginId = id;
    // Dropped at once, so the rebuild below cannot pair the new plugin with the former one's
    // developer, releases or picture.
    m_package.reset();
    emit pluginIdChanged();
    if (m_hub && !m_pluginId.isEmpty())
        runDetached(loadPackage(m_pluginId), lcAdminPluginDetail, "reading a plugin's package");
    rebuild();
}

// The id is taken by value, since m_pluginId may change while the catalogue is awaited.
QCoro::Task<void> AdminPluginDetailScreenModel::loadPackage(QString pluginId)
{
    // A later load outdates this ticket, so a slow answer for a former plugin is not stored over
    // the current one's package.
    const FlowTicket ticket = m_packageLoad.start(this);
    // A copy of the shared pointer keeps the hub alive across the await.
    const std::shared_ptr<AdminDataHub> hub = m_hub;
    std::optional<PackageInfo> package;
    try {
        const QList<PackageInfo> packages = co_await hub->availablePackages().settled();
        for (const PackageInfo &candidate : packages) {
            if (candidate.guid == pluginId) {
                package = candidate;
                break;
            }
        }
    } catch (...) {
        // The page shows what needs no package.
        qCInfo(lcAdminPluginDetail) << "the plugin catalogue could not be read:" << failureReason();
    }
    if (!ticket)
        co_return;
    // Reached after a failure or without a match as well; the package is then empty and rebuild()
    // falls back to the "unknown" texts.
    m_package = std::move(package);
    rebuild();
}

void AdminPluginDetailScreenModel::rebuild()
{
    // Looked up anew on each rebuild, so a changed status or version in the installed list is
    // picked up. If the id is not found, m_plugin stays empty and both tables are emptied.
    m_plugin.reset();
    if (m_hub && m_hub->installedPlugins().value()) {
        for (const PluginInfo &plugin : *m_hub->installedPlugins().value()) {
            if (plugin.id == m_pluginId) {
                m_plugin = plugin;
                break;
            }
        }
    }
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminPluginDetailRow> details;
    QList<AdminPluginReleaseRow> releases;
    if (m_plugin) {
        details.append({t.status(), statusWord(m_plugin->status)});
        details.append({QStringLiteral("Version"), m_plugin->version});
        details.append({t.adminPluginDetailDeveloper(), m_package ? m_package->owner : t.unknown()});
        QString repository;
        // Tested before the package, so a plugin that cannot be uninstalled is called bundled even
        // when the catalogue lists it. Otherwise the repository of the first listed version
        // counts.
        if (!m_plugin->canUninstall)
            repository = t.adminPluginDetailBundled();
        else if (m_package && !m_package->versions.isEmpty())
            repository = m_package->versions.first().repositoryName;
        else
            repository = t.unknown();
        details.append({t.adminPluginDetailRepository(), repository});
        if (m_package) {
            for (qsizetype i = 0; i < m_package->versions.size() && i < kShownReleases; ++i) {
                const VersionInfo &release = m_package->versions.at(i);
                AdminPluginReleaseRow row;
                row.version = release.version;
                row.timestamp = release.timestamp.value_or(QString());
                // A missing changelog and an empty one get the same placeholder.
                row.changelog = release.changelog && !release.changelog->isEmpty() ? *release.changelog : t.adminNoChangelog();
                row.installed = release.version == m_plugin->version;
                releases.append(row);
            }
        }
    }
    m_details->setRows(details);
    m_releases->setRows(releases);
    // Published after the rows are set, so bindings that are read again see tables and properties
    // of the same state.
    m_notifier.publish();
}

QString AdminPluginDetailScreenModel::failureText(const std::exception_ptr &failure) const
{
    const AppLocalizations t = currentAppLocalizations();
    return t.adminPluginLoadFailed(describeError(failure, t));
}

// Needs a loaded list: while it is still being fetched, a missing plugin is not yet reported as
// not found.
bool AdminPluginDetailScreenModel::notFound() const
{
    return m_hub && m_hub->installedPlugins().value() && !m_plugin;
}

QString AdminPluginDetailScreenModel::versionText() const
{
    return m_plugin ? currentAppLocalizations().adminPluginVersion(m_plugin->version) : QString();
}

// The catalogue's text wins over the installed plugin's own, which also serves until the package
// arrives.
QString AdminPluginDetailScreenModel::description() const
{
    if (m_package && !m_package->description.isEmpty())
        return m_package->description;
    return m_plugin ? m_plugin->description : QString();
}

QString AdminPluginDetailScreenModel::bannerText() const
{
    if (!m_plugin)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    switch (m_plugin->status) {
    case PluginStatus::active:
    case PluginStatus::disabled: return {};
    case PluginStatus::restart: return t.adminPluginDetailRestartRequired();
    case PluginStatus::notSupported: return t.adminPluginDetailNotSupported();
    case PluginStatus::malfunctioned: return t.adminPluginDetailMalfunctioned();
    case PluginStatus::superseded: return t.adminPluginDetailSuperseded();
    case PluginStatus::deleted: return t.adminPluginDetailRemovalPending();
    }
    return {};
}

// Has to agree with bannerText(): the statuses without a text there, active and disabled, are the
// ones that give None here. Restart and superseded are toned as hints, the other three as errors.
AdminPluginDetailScreenModel::Tone AdminPluginDetailScreenModel::bannerTone() const
{
    if (!m_plugin)
        return Tone::None;
    switch (m_plugin->status) {
    case PluginStatus::active:
    case PluginStatus::disabled: return Tone::None;
    case PluginStatus::restart:
    case PluginStatus::superseded: return Tone::Tertiary;
    case PluginStatus::notSupported:
    case PluginStatus::malfunctioned:
    case PluginStatus::deleted: return Tone::Error;
    }
    return Tone::None;
}

QString AdminPluginDetailScreenModel::imageUrl() const
{
    if (!m_plugin)
        return {};
    // The server's own picture comes first, addressed by id and version. The catalogue's picture
    // is used when the plugin has none or there is no repository to take the base address from.
    if (m_plugin->hasImage && m_services.plugins)
        return pluginImageAddress(m_services.plugins->baseUrl(), m_plugin->id, m_plugin->version);
    return m_package ? m_package->imageUrl.value_or(QString()) : QString();
}

std::optional<VersionInfo> AdminPluginDetailScreenModel::newestRelease() const
{
    // With no installed version there is nothing to compare the releases against, so no update is
    // offered.
    if (!m_plugin || !m_package || m_plugin->version.isEmpty())
        return std::nullopt;
    return latestVersionInfoAfter(m_plugin->version, m_package->versions);
}

// An empty label means no update is offered. installUpdate() tests the label as well, so the TV
// and permission rules hold for the action too.
QString AdminPluginDetailScreenModel::updateLabel() const
{
    // The TV layout offers no update row.
    if (PlatformDetection::isTV() || !hasActions())
        return {};
    const std::optional<VersionInfo> release = newestRelease();
    return release ? currentAppLocalizations().adminPluginsInstallUpdateVersioned(release->version) : QString();
}

// Empty unless a question is open. The plugin is checked as well, since a rebuild may have removed
// it in the meantime.
QString AdminPluginDetailScreenModel::confirmMessage() const
{
    return m_uninstalling && m_plugin ? currentAppLocalizations().adminUninstallPluginConfirm(m_plugin->name) : QString();
}

void AdminPluginDetailScreenModel::toggle()
{
    if (!hasActions() || !switchActive())
        return;
    // Raised before the request starts and lowered by runToggle() when the answer is in.
    m_busy = true;
    m_notifier.publish();
    runDetached(runToggle(*m_plugin), lcAdminPluginDetail, "toggling a plugin");
}

void AdminPluginDetailScreenModel::installUpdate()
{
    const std::optional<VersionInfo> release = newestRelease();
    // A release exists only if newestRelease() found both m_plugin and m_package, which is what
    // allows dereferencing them below.
    if (updateLabel().isEmpty() || !release)
        return;
    runDetached(runUpdate(*m_plugin, *m_package, *release), lcAdminPluginDetail, "updating a plugin");
}

void AdminPluginDetailScreenModel::openSettings()
{
    if (!hasActions())
        return;
    runDetached(runOpenSettings(*m_plugin), lcAdminPluginDetail, "opening a plugin's settings");
}

// First half of a two-step removal: it raises the flag and asks the view, and nothing is sent
// until confirmUninstall(). The change is published before the signal, so confirmMessage is
// already filled when the question opens.
void AdminPluginDetailScreenModel::requestUninstall()
{
    if (!hasActions())
        return;
    m_uninstalling = true;
    m_notifier.publish();
    emit uninstallAsked();
}

void AdminPluginDetailScreenModel::confirmUninstall()
{
    if (!m_uninstalling)
        return;
    // Lowered before the request starts, so a second confirm does nothing, and neither does a
    // cancel that follows the confirm.
    m_uninstalling = false;
    m_notifier.publish();
    // The plugin may have left the installed list while the question was open; then nothing is
    // sent.
    if (m_plugin)
        runDetached(runUninstall(*m_plugin), lcAdminPluginDetail, "uninstalling a plugin");
}

void AdminPluginDetailScreenModel::cancelUninstall()
{
    if (!m_uninstalling)
        return;
    m_uninstalling = false;
    m_notifier.publish();
}

// Takes the plugin by value, as the other action coroutines do, because a rebuild during the await
// resets m_plugin.
QCoro::Task<void> AdminPluginDetailScreenModel::runToggle(PluginInfo plugin)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] = co_await adminRequest(m_services.plugins, &AdminPluginsRepository::togglePlugin, plugin);
    if (!ticket)
        co_return;
    // Lowered on success and failure alike, or the page would stay busy after a failed toggle. A
    // success shows no notice of its own.
    m_busy = false;
    m_notifier.publish();
    if (failure)
        notify(toggleFailureText(failure, currentAppLocalizations()), true);
}

QCoro::Task<void> AdminPluginDetailScreenModel::runUpdate(PluginInfo plugin, PackageInfo package, VersionInfo release)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] =
        co_await adminRequest(m_services.plugins, &AdminPluginsRepository::installRelease, package, release);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    // failure is null after a success, so the same value picks the text and tells notify() whether
    // it is an error.
    notify(failure ? t.adminPluginUpdateFailed(describeError(failure, t)) : t.adminPluginUpdating(plugin.name, release.version),
         bool(failure));
}

QCoro::Task<void> AdminPluginDetailScreenModel::runUninstall(PluginInfo plugin)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [failure] = co_await adminRequest(m_services.plugins, &AdminPluginsRepository::uninstallPlugin, plugin);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    // The name comes from the copy passed in, as m_plugin may have changed during the await. The
    // success text speaks of a restart because the removal takes effect then.
    notify(failure ? t.adminPluginUninstallFailed(describeError(failure, t)) : t.adminPluginRemoveAfterRestart(plugin.name),
         bool(failure));
}

QCoro::Task<void> AdminPluginDetailScreenModel::runOpenSettings(PluginInfo plugin)
{
    const FlowTicket ticket = m_actions.join(this);
    // Held locally because it is used again after each of the two awaits.
    const std::shared_ptr<AdminPluginsRepository> repository = m_services.plugins;
    const AppLocalizations t = currentAppLocalizations();
    // Stops before the first await, so no ticket check is needed ahead of this notice.
    if (!repository || !repository->hasAccessToken()) {
        notify(t.adminMissingAuthToken(), true);
        co_return;
    }
    const QString pageName = co_await repository->configurationPageName(plugin);
    if (!ticket)
        co_return;
    const QString address = repository->settingsAddress(pageName);
    const bool opened = co_await repository->openInBrowser(address);
    // Nothing is left to tell when the page is gone or the browser opened. Otherwise the notice
    // carries the address, so it can still be read by the user.
    if (!ticket || opened)
        co_return;
    notify(currentAppLocalizations().adminCouldNotOpenUrl(address), true);
}

} // namespace tarvo
