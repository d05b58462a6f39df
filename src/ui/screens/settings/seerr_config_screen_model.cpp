/*
 * Drives the request service's settings page: its status, its switches and the order of its home
 * rows. Changes are stored first and pushed to the server side afterwards, by coroutines that keep
 * shared pointers to what they use across waits. Status loads run under m_statusLoads, where a
 * newer load makes older ones void, while the other flows join m_lifetime and only ask whether the
 * page still exists. Row edits change m_rows at once, and a single drain loop writes them out
 * behind.
 */
#include "ui/screens/settings/seerr_config_screen_model.h"

#include "data/catalogue/home_row_titles.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/plugin_sync_service.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"
#include "util/models/list_extensions.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSeerrConfig, "tarvotv.settings.seerr")

using D = PreferenceDeclarations;

QList<RecordListModel<SeerrRowTileRow>::Role> seerrRowRoles()
{
    using M = RecordListModel<SeerrRowTileRow>;
    return {M::field("kind", &SeerrRowTileRow::kind), M::field("title", &SeerrRowTileRow::title),
            M::field("rowEnabled", &SeerrRowTileRow::rowEnabled), M::field("first", &SeerrRowTileRow::first),
            M::field("last", &SeerrRowTileRow::last)};
}

// Reduces the rows to their sequence of types, so open can compare two orders without regard to
// the other fields.
QList<pref::SeerrRowType> kindsOf(const QList<SeerrRowConfig> &rows)
{
    QList<pref::SeerrRowType> kinds;
    for (const SeerrRowConfig &row : rows)
        kinds.append(row.type);
    return kinds;
}

// The coroutine takes both pointers by value and so keeps the service and client alive until the
// push ends.
QCoro::Task<void> pushNotifications(std::shared_ptr<PluginSyncService> plugin, std::shared_ptr<MediaServerClient> client)
{
    co_await plugin->pushNotificationPrefs(std::move(client));
}

} // namespace

// Either bit of the mask 18 is enough: 16 & 18 is 16, so true; 32 & 18 is 0, so false. A user
// without permissions counts as 0.
bool seerrCanManageRequests(qint64 permissions) { return (permissions & (2 | 16)) != 0; }

SeerrConfigScreenModel::SeerrConfigScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rowModel(new RecordListModel<SeerrRowTileRow>(seerrRowRoles(), this))
{
    m_notifier.start();
}

SeerrConfigScreenModel::SeerrConfigScreenModel(SettingsServices &services, QObject *parent)
    : SeerrConfigScreenModel(parent)
{
    // Runs after the delegated constructor, so the row model exists and the notifier has started
    // before any service is attached.
    attachServices(services);
}

SeerrConfigScreenModel::~SeerrConfigScreenModel()
{
    // Closing both ends the tickets of coroutines still waiting, which then return without
    // touching the destroyed page.
    m_statusLoads.close();
    m_lifetime.close();
}

void SeerrConfigScreenModel::componentComplete() { open(); }

void SeerrConfigScreenModel::attached(SettingsServices &services)
{
    if (services.plugin) {
        // The page is the connection's context, so the connection ends with it. The status is
        // reloaded without the loading state, so a background change doesn't make the page
        // flicker.
        connect(services.plugin.get(), &PluginSyncService::changed, this, [this] {
            readRows();
            runDetached(loadStatus(false), lcSeerrConfig, "loading the request service's status");
        });
    }
}

void SeerrConfigScreenModel::open()
{
    // Takes the stored order before readRows regroups it; the lambda sorts by the order field but
    // leaves out the grouping.
    const QList<pref::SeerrRowType> before = [this] {
        const std::shared_ptr<SeerrPreferences> seerr = m_services && m_services->session ? m_services->session->seerrPreferences() : nullptr;
        QList<SeerrRowConfig> stored = seerr ? seerr->rowsConfig() : SeerrRowConfig::defaults();
        std::stable_sort(stored.begin(), stored.end(), [](const SeerrRowConfig &a, const SeerrRowConfig &b) { return a.order < b.order; });
        return kindsOf(stored);
    }();
    readRows();
    // Writes back only if grouping moved something, so merely opening the page with a settled
    // order causes no save and no push.
    if (kindsOf(m_rows) != before)
        saveRows();
    runDetached(loadStatus(true), lcSeerrConfig, "loading the request service's status");
}

void SeerrConfigScreenModel::readRows()
{
    const std::shared_ptr<SeerrPreferences> seerr = m_services && m_services->session ? m_services->session->seerrPreferences() : nullptr;
    QList<SeerrRowConfig> rows = seerr ? seerr->rowsConfig() : SeerrRowConfig::defaults();
    // The list's own sequence isn't relied on; the order field decides, and rows with equal values
    // keep their stored sequence.
    std::stable_sort(rows.begin(), rows.end(), [](const SeerrRowConfig &a, const SeerrRowConfig &b) { return a.order < b.order; });
    m_rows = sortedEnabledAboveDisabled(rows);
    showRows();
}

void SeerrConfigScreenModel::showRows()
{
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<SeerrRowTileRow> tiles;
    const int count = int(m_rows.size());
    for (int i = 0; i < count; ++i) {
        const SeerrRowConfig &row = m_rows.at(i);
        // The end flags come from the position: of three rows, row 0 is first and row 2 is last,
        // and a single row is both.
        tiles.append({int(row.type), localizeSeerrRowTitle(row.type, l10n), row.enabled, i == 0, i == count - 1});
    }
    // Tiles are keyed by kind, not by position, so a moved row can be recognised as the same one.
    m_rowModel->setRowsByKey(tiles, &SeerrRowTileRow::kind);
    m_notifier.publish();
}

QString SeerrConfigScreenModel::title() const
{
    const std::shared_ptr<SeerrPreferences> seerr = m_services && m_services->session ? m_services->session->seerrPreferences() : nullptr;
    return seerr ? seerr->labelOrDefault() : QStringLiteral("Seerr");
}

bool SeerrConfigScreenModel::pluginReady() const
{
    // The order of the tests matters: each pointer is checked before it is used, and either plugin
    // answer being false is enough to say no.
    return m_services && m_services->plugin && m_services->plugin->pluginAvailable() && m_services->plugin->pluginSeerrEnabled();
}

bool SeerrConfigScreenModel::serviceOn() const
{
    const std::shared_ptr<SeerrPreferences> seerr = m_services && m_services->session ? m_services->session->seerrPreferences() : nullptr;
    // The user's own switch counts only while the plugin is ready, so the stored flag can be on
    // while this returns false.
    return pluginReady() && seerr && seerr->enabled();
}

namespace {
// Reads one preference, or gives the fallback when the services, the session or its preferences
// are absent. The local shared pointer keeps the preferences alive during the read.
template <class Read>
bool readSeerr(const QPointer<SettingsServices> &services, bool fallback, Read read)
{
    const std::shared_ptr<SeerrPreferences> seerr = services && services->session ? services->session->seerrPreferences() : nullptr;
    return seerr ? read(*seerr) : fallback;
}
} // namespace

bool SeerrConfigScreenModel::blockNsfw() const { return readSeerr(m_services, true, [](const SeerrPreferences &s) { return s.blockNsfw(); }); }
bool SeerrConfigScreenModel::notifyNewRequests() const { return readSeerr(m_services, true, [](const SeerrPreferences &s) { return s.notifyOnNewRequests(); }); }
bool SeerrConfigScreenModel::notifyLibraryAdded() const { return readSeerr(m_services, true, [](const SeerrPreferences &s) { return s.notifyOnLibraryAdded(); }); }
bool SeerrConfigScreenModel::notifyIssues() const { return readSeerr(m_services, true, [](const SeerrPreferences &s) { return s.notifyOnIssues(); }); }
// The one notification choice that falls back to off; the others fall back to on.
bool SeerrConfigScreenModel::notifyNewMedia() const { return readSeerr(m_services, false, [](const SeerrPreferences &s) { return s.notifyOnNewMedia(); }); }

bool SeerrConfigScreenModel::showMissingCollectionItems() const
{
    // Counts as on when there are no preferences to ask.
    return !m_services || !m_services->preferences || m_services->preferences->get(D::seerrShowMissingCollectionItems);
}

bool SeerrConfigScreenModel::showAvailabilityBadges() const
{
    return !m_services || !m_services->preferences || m_services->preferences->get(D::showSeerrAvailabilityBadges);
}

bool SeerrConfigScreenModel::tvLayout() const { return PlatformDetection::isTV(); }

// The TV test is repeated so that a TV never gets the phone layout, even where useMobileUi is
// true.
bool SeerrConfigScreenModel::phoneLayout() const { return PlatformDetection::useMobileUi() && !PlatformDetection::isTV(); }

QCoro::Task<void> SeerrConfigScreenModel::loadStatus(bool showLoading)
{
    // Started before the early return as well, so that an older load still waiting can't bring
    // back the account cleared below.
    const FlowTicket ticket = m_statusLoads.start(this);
    if (!pluginReady()) {
        m_authenticated = false;
        m_statusKnown = false;
        m_accountName.clear();
        m_statusLoading = false;
        m_notifier.publish();
        co_return;
    }
    if (showLoading) {
        m_statusLoading = true;
        m_notifier.publish();
    }
    // Answers are gathered in locals that start from the current values. A failed status read
    // therefore leaves what was known, and a superseded load changes nothing.
    bool authenticated = m_authenticated;
    bool known = m_statusKnown;
    bool enabled = m_statusEnabled;
    QString name = m_accountName;
    bool canManage = m_canManage;
    // The local pointer keeps the repository alive through both requests, even if the session goes
    // away meanwhile.
    const std::shared_ptr<SeerrRepository> repository = m_services->session ? m_services->session->seerrRepository() : nullptr;
    bool statusRead = false;
    if (repository) {
        try {
            const VelkoraStatusResponse status = co_await repository->checkVelkoraStatus();
            authenticated = status.authenticated;
            known = true;
            enabled = status.enabled;
            name = status.displayName.value_or(QString()).trimmed();
            statusRead = true;
        } catch (const std::exception &error) {
            qCDebug(lcSeerrConfig) << "the request service's status was not read:" << error.what();
        }
    }
    // The user is asked for only after a successful status read. A failed user request withdraws
    // the right to manage, unlike a failed status read, which keeps the previous value.
    if (statusRead) {
        try {
            const SeerrUser user = co_await repository->getCurrentUser();
            canManage = seerrCanManageRequests(user.permissions.value_or(0));
        } catch (const std::exception &) {
            canManage = false;
        }
    }
    // Only the newest load's answer is applied.
    if (!ticket)
        co_return;
    m_authenticated = authenticated;
    m_statusKnown = known;
    m_statusEnabled = enabled;
    m_accountName = name;
    m_canManage = canManage;
    // A superseded load never gets here and leaves the loading flag to the newest one, which
    // clears it even if it didn't set it.
    m_statusLoading = false;
    m_notifier.publish();
}

void SeerrConfigScreenModel::setEnabled(bool on) { runDetached(runSetEnabled(on), lcSeerrConfig, "switching the request service"); }

QCoro::Task<void> SeerrConfigScreenModel::runSetEnabled(bool on)
{
    if (!m_services || !m_services->session || !m_services->preferences)
        co_return;
    // The ticket and the pointers are taken before the first wait, so both writes go through even
    // if the page closes in between.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrPreferences> seerr = m_services->session->seerrPreferences();
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    if (seerr)
        co_await seerr->setEnabled(on); // the per-user flag first
    co_await preferences->set(D::seerrEnabled, on);
    if (!alive)
        co_return;
    m_notifier.publish();
    m_services->session->pushPersonalizationSync();
    // Switching can change what the service reports, so the status is read afresh, this time with
    // the loading state shown.
    co_await loadStatus(true);
}

void SeerrConfigScreenModel::setOption(Option option, bool on)
{
    runDetached(runSetOption(option, on), lcSeerrConfig, "changing a request-service option");
}

QCoro::Task<void> SeerrConfigScreenModel::runSetOption(Option option, bool on)
{
    if (!m_services || !m_services->session || !m_services->preferences)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    // Everything needed after the waits is copied to locals here, so the later steps don't go back
    // to m_services.
    const std::shared_ptr<SettingsSession> session = m_services->session;
    const std::shared_ptr<SeerrPreferences> seerr = session->seerrPreferences();
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<PluginSyncService> plugin = m_services->plugin;
    // At most one of these becomes true: the two options in UserPreferences push the profile, the
    // notification choices push themselves, and BlockNsfw sets neither.
    bool pushProfile = false;
    bool pushNotificationChoices = false;
    switch (option) {
    case BlockNsfw:
        if (seerr)
            co_await seerr->setBlockNsfw(on);
        break;
    case MissingCollectionItems:
        co_await preferences->set(D::seerrShowMissingCollectionItems, on);
        pushProfile = true;
        break;
    case AvailabilityBadges:
        co_await preferences->set(D::showSeerrAvailabilityBadges, on);
        pushProfile = true;
        break;
    case NotifyNewRequests:
    case NotifyLibraryAdded:
    case NotifyIssues:
    case NotifyNewMedia:
        if (seerr) {
            if (option == NotifyNewRequests)
                co_await seerr->setNotifyOnNewRequests(on);
            else if (option == NotifyLibraryAdded)
                co_await seerr->setNotifyOnLibraryAdded(on);
            else if (option == NotifyIssues)
                co_await seerr->setNotifyOnIssues(on);
            else
                co_await seerr->setNotifyOnNewMedia(on);
        }
        pushNotificationChoices = true;
        break;
    }
    // The choice is stored by now; with the page gone only the publish and the pushes are left
    // out.
    if (!alive)
        co_return;
    m_notifier.publish();
    if (pushProfile)
        session->pushPersonalizationSync();
    // Asked for after the write, so the push uses the client active at that point. The choice has
    // to be stored first, since the push is handed the client but not the new value.
    const std::shared_ptr<MediaServerClient> client = session->activeClient();
    if (pushNotificationChoices && plugin && plugin->pluginAvailable() && client)
        co_await pushNotifications(plugin, client);
}

void SeerrConfigScreenModel::toggleRow(int index)
{
    // Changes m_rows in place and returns the index to focus. A negative result ends the call with
    // nothing shown, saved or focused.
    const int focus = toggleAndRegroup(m_rows, index);
    if (focus < 0)
        return;
    showRows();
    saveRows();
    // Emitted after showRows, so the index refers to the order the view already has.
    emit focusRequested(focus);
}

void SeerrConfigScreenModel::moveRow(int from, int to)
{
    const int count = int(m_rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The target is the index after the move: with A, B, C, moving 0 to 2 gives B, C, A, and the
    // focus follows A to 2.
    m_rows.move(from, to);
    showRows();
    saveRows();
    emit focusRequested(to);
}

void SeerrConfigScreenModel::resetRows()
{
    // The defaults are taken in their own sequence; saving numbers them by position.
    m_rows = SeerrRowConfig::defaults();
    showRows();
    saveRows();
}

void SeerrConfigScreenModel::saveRows()
{
    // Only one write runs at a time, so an older order can't land after a newer one. Three changes
    // during one write lead to a single further write, holding the last state.
    if (m_saving) {
        m_saveAgain = true;
        return;
    }
    // Set before the task starts, because the drain can finish without ever waiting and clear the
    // flag itself. Setting it afterwards would leave it on and block every later save.
    m_saving = true;
    runDetached(drainRowSaves(), lcSeerrConfig, "storing the request service's rows");
}

QCoro::Task<void> SeerrConfigScreenModel::drainRowSaves()
{
    // The ticket ends with the page.
    const FlowTicket alive = m_lifetime.join(this);
    while (alive) {
        // Cleared before m_rows is read, so a change that arrives during the write sets it again
        // and brings another round.
        m_saveAgain = false;
        const std::shared_ptr<SettingsSession> session = m_services ? m_services->session : nullptr;
        const std::shared_ptr<SeerrPreferences> seerr = session ? session->seerrPreferences() : nullptr;
        QList<SeerrRowConfig> rows;
        // Numbers the rows by position, so the third is stored with order 2 whatever it had
        // before. The copy leaves m_rows alone and isn't affected by edits made during the write.
        for (int i = 0; i < m_rows.size(); ++i)
            rows.append(m_rows.at(i).copyWith(std::nullopt, i));
        if (seerr)
            co_await seerr->setRowsConfig(rows);
        if (session)
            session->pushPersonalizationSync();
        // The ticket is tested first, since m_saveAgain belongs to a page that may be gone.
        if (!alive || !m_saveAgain)
            break;
    }
    // No wait lies between the last look at m_saveAgain and this line, so no change can slip in
    // unsaved.
    if (alive)
        m_saving = false;
}

} // namespace tarvo
