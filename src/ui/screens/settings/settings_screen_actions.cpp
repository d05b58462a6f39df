/*
 * Runs the settings screens' one-off jobs: update check, image cache clearing, plugin refresh,
 * chart and list fetches, and the request-service row switches. A plain method starts its run…
 * coroutine detached, and the coroutine copies the shared service it needs, awaits it and reports
 * through signals, often a snack bar message. Each of those coroutines joins m_lifetime before its
 * first await and tests that ticket before touching members again, because the screen may be gone
 * by then. The update check and the chart fetch also hold a busy flag that turns away a second
 * start. A service that was not supplied usually ends the job quietly.
 */
#include "ui/screens/settings/settings_screen_actions.h"

#include "data/catalogue/home_row_titles.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/plugin_sync_service.h"
#include "data/text/error_description.h"
#include "data/viewmodels/home_external_rows.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_category_rules.h"
#include "l10n/app_localizations.h"
#include "platform/app_distribution.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <async_support/time_limit.h>
#include <qml_singletons/qml_singletons.h>

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSettingsActions, "tarvotv.settings.actions")

constexpr int kPluginMessageMs = 2000;
constexpr int kMessageMs = 4000;

#ifndef TARVO_ISSUES_ADDRESS
// The build can define this and the three addresses below itself. Each must be a string literal,
// because linkAddress() wraps them in QStringLiteral.
#define TARVO_ISSUES_ADDRESS "https://tarvotv.example.org/source/issues"
#endif
#ifndef TARVO_LICENSES_ADDRESS
#define TARVO_LICENSES_ADDRESS "https://tarvotv.example.org/source/license"
#endif
#ifndef TARVO_PRIVACY_ADDRESS
#define TARVO_PRIVACY_ADDRESS "https://tarvotv.example.org/privacy"
#endif
#ifndef TARVO_COMMUNITY_ADDRESS
#define TARVO_COMMUNITY_ADDRESS "https://tarvotv.example.org/chat"
#endif
} // namespace

namespace settings_actions {

// Only an unsupported platform has its own text; any other status gets the general "could not
// check" message, the same one runUpdateCheck() shows when the check throws.
QString updateCheckMessage(const AppLocalizations &l10n, const DesktopUpdateCheckResult &result)
{
    switch (result.status) {
    case DesktopUpdateCheckStatus::unsupportedPlatform: return l10n.updateChecksNotSupported();
    }
    return l10n.couldNotCheckForUpdates();
}

// None for zero or less, which imageCacheLimitChosen() takes as "do not trim".
std::optional<std::int64_t> imageCacheBudget(int megabytes)
{
    if (megabytes <= 0)
        return std::nullopt;
    // Widened before multiplying: 2048 MB is 2147483648 bytes, one more than a 32-bit int can
    // hold. 250 MB gives 262144000.
    return std::int64_t(megabytes) * 1048576;
}

// Turns a short link name into its address. "source" is answered from the localizations before the
// table is consulted, and a name found in neither gives an empty string.
QString linkAddress(const QString &name)
{
    static const QHash<QString, QString> addresses{
        {QStringLiteral("issues"), QStringLiteral(TARVO_ISSUES_ADDRESS)},
        {QStringLiteral("licenses"), QStringLiteral(TARVO_LICENSES_ADDRESS)},
        {QStringLiteral("privacy"), QStringLiteral(TARVO_PRIVACY_ADDRESS)},
        {QStringLiteral("community"), QStringLiteral(TARVO_COMMUNITY_ADDRESS)},
    };
    // The source repository's address is the catalogue's, one for every locale.
    if (name == QLatin1String("source"))
        return currentAppLocalizations().sourceCodeUrl();
    return addresses.value(name);
}

} // namespace settings_actions

SettingsScreenActions::SettingsScreenActions(QObject *parent) : SettingsScreenModel(parent) {}

// Builds the object through the plain constructor first, then attaches the services. Virtual calls
// made during the attaching reach this class's overrides, not those of a class derived from it.
SettingsScreenActions::SettingsScreenActions(SettingsServices &services, QObject *parent)
    : SettingsScreenActions(parent)
{
    attachServices(services);
}

// Closing the generation turns the tickets of suspended coroutines false, so when they resume they
// return before using this object.
SettingsScreenActions::~SettingsScreenActions() { m_lifetime.close(); }

// Passes the plugin service's change on as pluginChanged, so that pluginAvailable() can be read
// again. With this object as the context, Qt drops the connection when it is destroyed.
void SettingsScreenActions::attached(SettingsServices &services)
{
    if (services.plugin)
        connect(services.plugin.get(), &PluginSyncService::changed, this, &SettingsScreenActions::pluginChanged);
}

// Without an update service the label is made from an empty version string.
QString SettingsScreenActions::versionLabel() const
{
    const QString version = m_services && m_services->updates ? m_services->updates->appVersion() : QString();
    return AppBeta::label(version);
}

// Qt names the writable location whether or not it exists, so the folder is checked here and an
// empty URL returned when it is absent; nothing is created.
QUrl SettingsScreenActions::applicationSupportFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    return QUrl::fromLocalFile(folder);
}

bool SettingsScreenActions::inAppUpdates() const
{
    return m_services && m_services->features && m_services->features->inAppUpdates();
}

bool SettingsScreenActions::pluginAvailable() const
{
    return m_services && m_services->plugin && m_services->plugin->pluginAvailable();
}

void SettingsScreenActions::checkForUpdates()
{
    if (m_checking)
        return;
    runDetached(runUpdateCheck(), lcSettingsActions, "checking for updates");
}

// Tests the busy flag again because it can be awaited directly, not only through
// checkForUpdates().
QCoro::Task<void> SettingsScreenActions::runUpdateCheck()
{
    if (m_checking || !m_services || !m_services->updates)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    // The local shared pointer keeps the service alive across the await, even if this object and
    // its services go away meanwhile.
    const std::shared_ptr<SettingsUpdates> updates = m_services->updates;
    m_checking = true;
    emit checkingForUpdatesChanged();
    QString message;
    try {
        const DesktopUpdateCheckResult result = co_await updates->checkForUpdates();
        message = settings_actions::updateCheckMessage(currentAppLocalizations(), result);
    } catch (const std::exception &e) {
        qCWarning(lcSettingsActions) << "update check failed:" << e.what();
        message = currentAppLocalizations().couldNotCheckForUpdates();
    }
    // Must precede the member write and the signals below; a destroyed screen needs neither the
    // flag lowered nor a message.
    if (!alive)
        co_return;
    m_checking = false;
    emit checkingForUpdatesChanged();
    emit snackBarRequested(message, kMessageMs);
}

void SettingsScreenActions::clearImageCache()
{
    runDetached(runClearImageCache(), lcSettingsActions, "clearing the image cache");
}

QCoro::Task<void> SettingsScreenActions::runClearImageCache()
{
    if (!m_services || !m_services->imageCache)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<SettingsImageCache> cache = m_services->imageCache;
    try {
        co_await cache->clear();
    } catch (const std::exception &e) {
        // Clearing never reports a failure: what could go goes.
        qCWarning(lcSettingsActions) << "clearing the image cache:" << e.what();
    }
    // The confirmation is also shown after a logged failure; only the loss of this object
    // suppresses it.
    if (alive)
        emit snackBarRequested(currentAppLocalizations().imageCacheCleared(), kMessageMs);
}

void SettingsScreenActions::imageCacheLimitChosen(int megabytes)
{
    const std::optional<std::int64_t> budget = settings_actions::imageCacheBudget(megabytes);
    if (budget && m_services && m_services->imageCache)
        m_services->imageCache->enforceBudget(*budget);
}

void SettingsScreenActions::refreshPlugin()
{
    runDetached(runPluginRefresh(), lcSettingsActions, "refreshing the plugin");
}

// No answer at all (no signed-in client) shows nothing, while an answer of true or false picks the
// "detected" or "not detected" message.
QCoro::Task<void> SettingsScreenActions::runPluginRefresh()
{
    if (!m_services || !m_services->session)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<SettingsSession> session = m_services->session;
    const std::optional<bool> available = co_await session->refreshPlugin();
    if (!alive || !available)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    emit snackBarRequested(*available ? l10n.pluginDetected() : l10n.pluginNotDetected(), kPluginMessageMs);
}

// Wraps runFetchChart() so that its result is also announced as chartFetched, with the type name
// the caller passed. While another fetch is under way it returns without that signal.
void SettingsScreenActions::fetchChart(const QString &type, const QString &title)
{
    if (m_busy)
        return;
    const QString kind = type;
    // The lambda captures nothing and takes everything as parameters, since those are copied into
    // the coroutine's frame. Captures would live in the temporary lambda, which is destroyed while
    // the coroutine may still be suspended.
    runDetached(
        [](FlowTicket alive, SettingsScreenActions *self, QCoro::Task<bool> fetch, QString kind) -> QCoro::Task<void> {
            const bool ok = co_await std::move(fetch);
            if (alive)
                emit self->chartFetched(kind, ok);
        }(FlowGeneration::ownerOnly(this), this, runFetchChart(type, title), kind),
        lcSettingsActions, "fetching a chart");
}

// True only when the chart arrived with at least one entry. A busy model or a type that names no
// home section gives false without a message; a missing list service, an empty chart, a timeout or
// a failed fetch gives false with one.
QCoro::Task<bool> SettingsScreenActions::runFetchChart(QString type, QString title)
{
    const std::optional<pref::HomeSectionType> section = settings_rules::enumNamed<pref::HomeSectionType>(type);
    const std::shared_ptr<CustomExternalListsService> lists =
        m_services && m_services->session ? m_services->session->customLists() : nullptr;
    if (m_busy || !section)
        co_return false;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<Clock> clock = m_services && m_services->clock ? m_services->clock : Clock::system();
    m_busy = true;
    emit busyChanged();
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing service takes the same route as an empty chart:
        // stored in failure, then described in the snack bar.
        if (!lists)
            throw DescribedError(QStringLiteral("Server returned no items."));
        const HomeSectionConfig config = HomeExternalRows::chartRowConfig(*section, currentAppLocalizations());
        // The fetch is given 15 seconds on the services' clock, or on the system clock when none
        // is set.
        const ExternalList entries =
            co_await withinTimeLimit(clock, std::chrono::seconds(15), lists->fetchCustomRow(config, true), "chart download");
        if (entries.empty())
            throw DescribedError(QStringLiteral("Server returned no items."));
    } catch (...) {
        failure = std::current_exception();
    }
    // The stored failure is reported only after this test, because the signals and m_busy belong
    // to an object that may no longer exist.
    if (!alive)
        co_return false;
    if (failure)
        emit snackBarRequested(QStringLiteral("Failed to fetch ") + title + QStringLiteral(" from Quorvane: ")
                                   + describeError(failure, currentAppLocalizations()),
                               kMessageMs);
    m_busy = false;
    emit busyChanged();
    co_return !failure;
}

void SettingsScreenActions::checkDownloadManagers()
{
    runDetached(runDownloadManagerCheck(), lcSettingsActions, "asking for the download managers");
}

// Asks whether the request service has Radarr and Sonarr servers configured; an empty list counts
// as no. Without a repository the earlier answers stay and no signal is sent.
QCoro::Task<void> SettingsScreenActions::runDownloadManagerCheck()
{
    const std::shared_ptr<SeerrRepository> seerr =
        m_services && m_services->session ? m_services->session->seerrRepository() : nullptr;
    if (!seerr)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    bool radarr = false;
    bool sonarr = false;
    try {
        radarr = !(co_await seerr->getRadarrSettings()).empty();
        sonarr = !(co_await seerr->getSonarrSettings()).empty();
    } catch (const std::exception &e) {
        qCDebug(lcSettingsActions) << "no download managers:" << e.what();
        // One failure clears both answers: if Radarr was found and the Sonarr request then throws,
        // both end up false.
        radarr = sonarr = false;
    }
    // The locals are published together here, so that no listener sees one new answer beside one
    // old one.
    if (!alive)
        co_return;
    m_radarrKnown = radarr;
    m_sonarrKnown = sonarr;
    emit downloadManagersChanged();
}

namespace {
// Catches its own failure so that one broken row does not stop the others or the steps after them.
// Both parameters are taken by value because the coroutine outlives the loop iteration that starts
// it.
QCoro::Task<void> refreshCustomRow(std::shared_ptr<CustomExternalListsService> lists, HomeSectionConfig config)
{
    try {
        co_await lists->fetchCustomRow(config, true);
    } catch (const std::exception &e) {
        qCWarning(lcSettingsActions).noquote() << "[RefreshAll] Failed to refresh custom row "
                                                      + config.pluginSection.value_or(QString()) + QStringLiteral(": ")
                                                      + QString::fromUtf8(e.what());
    }
}
} // namespace

void SettingsScreenActions::refreshAllLists()
{
    runDetached(runRefreshAllLists(), lcSettingsActions, "refreshing every list");
}

// Refreshes the enabled custom rows, stores the time, then reloads home. Row failures are only
// logged, so the failure message comes from the other steps, such as storing the time.
QCoro::Task<void> SettingsScreenActions::runRefreshAllLists()
{
    if (!m_services || !m_services->preferences)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    const std::shared_ptr<CustomExternalListsService> lists = session ? session->customLists() : nullptr;
    QString message = QStringLiteral("Successfully refreshed all enabled lists.");
    try {
        std::vector<QCoro::Task<void>> running;
        for (const HomeSectionConfig &section : preferences->homeSectionsConfig()) {
            if (section.pluginSource == pref::HomeSectionPluginSource::custom && section.enabled && lists)
                running.push_back(refreshCustomRow(lists, section));
        }
        // QCoro tasks start when they are called, so the rows are already loading side by side and
        // this loop only waits for them. Home is reloaded after the last one has finished.
        for (QCoro::Task<void> &row : running)
            co_await std::move(row);
        co_await preferences->set(UserPreferences::lastExternalRowsRefreshTime, QDateTime::currentMSecsSinceEpoch());
        if (session)
            session->reloadHomeRows();
    } catch (...) {
        message = QStringLiteral("Failed to refresh lists: ") + describeError(std::current_exception(), currentAppLocalizations());
    }
    // Tested only at the end: the time is stored and home reloaded through local shared pointers
    // even when the screen has closed, and just the signals are skipped.
    if (!alive)
        co_return;
    emit refreshDone();
    emit snackBarRequested(message, kMessageMs);
}

// Reads the rows on first use and keeps them, hence the cast in a const method. Without
// request-service preferences the defaults are used. Titles are localized anew on each call.
QVariantList SettingsScreenActions::seerrRows() const
{
    auto *self = const_cast<SettingsScreenActions *>(this);
    if (!m_seerrRowsRead) {
        const std::shared_ptr<SeerrPreferences> prefs =
            m_services && m_services->session ? m_services->session->seerrPreferences() : nullptr;
        self->m_seerrRows = prefs ? prefs->homeRowsConfig() : SeerrRowConfig::defaults();
        self->m_seerrRowsRead = true;
    }
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList rows;
    for (const SeerrRowConfig &row : m_seerrRows)
        rows.append(QVariantMap{{QStringLiteral("title"), localizeSeerrRowTitle(row.type, l10n)},
                                {QStringLiteral("enabled"), row.enabled}});
    return rows;
}

void SettingsScreenActions::setSeerrRowEnabled(int index, bool enabled)
{
    // The list is empty until seerrRows() has filled it, so a switch before that is ignored. With
    // three rows, indexes 0 to 2 pass.
    if (index < 0 || index >= m_seerrRows.size() || !m_services)
        return;
    m_seerrRows[index] = m_seerrRows.at(index).copyWith(enabled);
    if (const std::shared_ptr<SeerrPreferences> prefs = m_services->session ? m_services->session->seerrPreferences() : nullptr)
        runDetached(prefs->setHomeRowsConfig(m_seerrRows), lcSettingsActions, "writing the request-service rows");
    if (const std::shared_ptr<UserPreferences> &p = m_services->preferences) {
        // Home's own section list mirrors these rows and is written only when the helper returns a
        // list. Both writes run detached, so seerrRowsChanged does not wait for them.
        if (const auto sections = settings_rules::withSeerrRowSections(p->homeSectionsConfig(), m_seerrRows))
            runDetached(p->setHomeSectionsConfig(*sections), lcSettingsActions, "writing home's sections");
    }
    if (m_services->session)
        m_services->session->pushPersonalizationSync();
    emit seerrRowsChanged();
}

} // namespace tarvo
