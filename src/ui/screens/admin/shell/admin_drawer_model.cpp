/*
 * Turns the fixed set of administration pages and the user's stored order into the rows the drawer
 * shows. The free functions hold the list logic and touch no model state; the model keeps the
 * ordered entries in m_entries and derives headings and selection from them. A reload reads the
 * preference and rebuilds, while a move changes m_entries, rebuilds and then writes the ids back.
 * The rows are copies, so a change to m_entries or m_currentPath has to be followed by rebuild.
 */
#include "ui/screens/admin/shell/admin_drawer_model.h"

#include "l10n/app_localizations.h"
#include "preference/preference_declarations.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAdminDrawer, "tarvotv.ui.admin.drawer")

QList<AdminNavEntry> defaultAdminNavEntries(const AppLocalizations &t)
{
    // Each section text is fetched once and shared by its entries, because rebuild compares these
    // strings to decide where a heading goes.
    const QString server = t.server();
    const QString playback = t.adminDrawerSectionPlayback();
    const QString devices = t.adminDrawerSectionDevices();
    const QString advanced = t.adminDrawerSectionAdvanced();
    const QString plugins = t.adminDrawerSectionPlugins();
    const QString liveTv = t.adminDrawerSectionLiveTv();
    // Entries of one section stand next to each other, so the default order gives each section a
    // single heading. The first string is the id that save writes to the preference: an entry
    // whose id changes loses its stored place and follows the named ones.
    return {
        {QStringLiteral("dashboard"), server, t.adminDrawerDashboard(), QStringLiteral("dashboard"), QStringLiteral("/admin")},
        {QStringLiteral("analytics"), server, t.analytics(), QStringLiteral("insights"), QStringLiteral("/admin/analytics")},
        {QStringLiteral("settings"), server, t.adminDrawerSettings(), QStringLiteral("settings"), QStringLiteral("/admin/settings")},
        {QStringLiteral("branding"), server, t.adminDrawerBranding(), QStringLiteral("brush"), QStringLiteral("/admin/settings/branding")},
        {QStringLiteral("users"), server, t.adminDrawerUsers(), QStringLiteral("people"), QStringLiteral("/admin/users")},
        {QStringLiteral("libraries"), server, t.adminDrawerLibraries(), QString(), QStringLiteral("/admin/libraries")},
        {QStringLiteral("display"), server, t.adminDrawerDisplay(), QStringLiteral("grid_view"), QStringLiteral("/admin/settings/display")},
        {QStringLiteral("metadata"), server, t.adminLibrarySectionMetadata(), QStringLiteral("description"), QStringLiteral("/admin/settings/metadata")},
        {QStringLiteral("nfo"), server, t.adminLibNfoTitle(), QStringLiteral("text_snippet"), QStringLiteral("/admin/settings/nfo")},
        {QStringLiteral("transcoding"), playback, t.adminDrawerTranscoding(), QStringLiteral("swap_horiz"), QStringLiteral("/admin/settings/playback")},
        {QStringLiteral("resume"), playback, t.adminDrawerResume(), QStringLiteral("play_circle_outline"), QStringLiteral("/admin/settings/resume")},
        {QStringLiteral("streaming"), playback, t.adminPlaybackStreaming(), QStringLiteral("stream"), QStringLiteral("/admin/settings/streaming")},
        {QStringLiteral("trickplay"), playback, t.adminDrawerTrickplay(), QStringLiteral("view_comfortable"), QStringLiteral("/admin/settings/trickplay")},
        {QStringLiteral("devices"), devices, t.adminDrawerDevices(), QStringLiteral("devices"), QStringLiteral("/admin/devices")},
        {QStringLiteral("activity"), devices, t.adminDrawerActivity(), QStringLiteral("history"), QStringLiteral("/admin/activity")},
        {QStringLiteral("networking"), advanced, t.adminDrawerNetworking(), QStringLiteral("language"), QStringLiteral("/admin/settings/networking")},
        {QStringLiteral("api-keys"), advanced, t.adminApiKeysTitle(), QStringLiteral("vpn_key"), QStringLiteral("/admin/keys")},
        {QStringLiteral("backups"), advanced, t.adminBackupsTitle(), QStringLiteral("backup"), QStringLiteral("/admin/backups")},
        {QStringLiteral("logs"), advanced, t.adminDrawerLogs(), QStringLiteral("article"), QStringLiteral("/admin/logs")},
        {QStringLiteral("scheduled-tasks"), advanced, t.adminDrawerScheduledTasks(), QStringLiteral("schedule"), QStringLiteral("/admin/tasks")},
        {QStringLiteral("plugins"), plugins, t.adminDrawerPlugins(), QStringLiteral("extension"), QStringLiteral("/admin/plugins")},
        {QStringLiteral("repositories"), plugins, t.adminDrawerRepositories(), QStringLiteral("source"), QStringLiteral("/admin/repositories")},
        {QStringLiteral("live-tv"), liveTv, t.adminDrawerLiveTv(), QStringLiteral("live_tv"), QStringLiteral("/admin/live-tv")},
    };
}

QList<AdminNavEntry> orderedAdminNavEntries(const QList<AdminNavEntry> &defaults, const QString &stored)
{
    if (stored.isEmpty())
        return defaults;
    QHash<QString, qsizetype> byId;
    for (qsizetype i = 0; i < defaults.size(); ++i)
        byId.insert(defaults.at(i).id, i);
    QList<AdminNavEntry> out;
    QSet<QString> taken;
    // With defaults a, b, c and the stored text "c, x,c,a", x is unknown and the second c is
    // already taken, so this loop yields c, a and the next one adds b.
    for (const QString &part : stored.split(u',')) {
        const QString id = part.trimmed();
        if (id.isEmpty() || !byId.contains(id) || taken.contains(id))
            continue;
        taken.insert(id);
        out.append(defaults.at(byId.value(id)));
    }
    // A page the stored text does not name must stay reachable, so a page new to the defaults
    // shows last for users with a saved order.
    for (const AdminNavEntry &entry : defaults)
        if (!taken.contains(entry.id))
            out.append(entry);
    return out;
}

int adminDrawerDropIndex(int from, int to, int count)
{
    if (from < 0 || from >= count || to < 0 || to > count)
        return -1;
    // Taking the entry out shifts everything behind it one place up, so a downward target loses
    // one: from 1 to 3 lands at 2. Dropping before itself (1 to 1) or before its neighbour below
    // (1 to 2) both land at 1, which is no move.
    const int landing = from < to ? to - 1 : to;
    return landing == from ? -1 : landing;
}

AdminDrawerModel::AdminDrawerModel(std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
    , m_rows(new RecordListModel<AdminDrawerRow>(
          {RecordListModel<AdminDrawerRow>::field("entryId", &AdminDrawerRow::id),
           RecordListModel<AdminDrawerRow>::field("section", &AdminDrawerRow::section),
           RecordListModel<AdminDrawerRow>::field("label", &AdminDrawerRow::label),
           RecordListModel<AdminDrawerRow>::field("icon", &AdminDrawerRow::icon),
           RecordListModel<AdminDrawerRow>::field("route", &AdminDrawerRow::route),
           RecordListModel<AdminDrawerRow>::field("heading", &AdminDrawerRow::heading),
           RecordListModel<AdminDrawerRow>::field("selected", &AdminDrawerRow::selected)},
          this))
{
    reload();
    m_notifier.start();
}

void AdminDrawerModel::setCurrentPath(const QString &path)
{
    if (m_currentPath == path)
        return;
    m_currentPath = path;
    // The rebuild reads m_currentPath for the selected flags, so the new path must be in place
    // first.
    rebuild();
    emit currentPathChanged();
    m_notifier.publish();
}

int AdminDrawerModel::selectedIndex() const
{
    // The route must match exactly: with /admin/settings/branding open, the entry for
    // /admin/settings is not the selected one.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).route == m_currentPath)
            return int(i);
    return -1;
}

void AdminDrawerModel::reload()
{
    const QString stored = m_preferences ? m_preferences->get(PreferenceDeclarations::adminDrawerOrder) : QString();
    m_entries = orderedAdminNavEntries(defaultAdminNavEntries(currentAppLocalizations()), stored);
    rebuild();
    m_notifier.publish();
}

void AdminDrawerModel::move(int from, int to)
{
    const int landing = adminDrawerDropIndex(from, to, int(m_entries.size()));
    if (landing < 0)
        return;
    m_entries.move(from, landing);
    rebuild();
    save();
    m_notifier.publish();
}

void AdminDrawerModel::moveUp(int index) { move(index, index - 1); }

// The target is counted before removal, so one place down is index + 2: from 2 the target 4 lands
// at 3. For the last entry it exceeds the count, and adminDrawerDropIndex refuses it.
void AdminDrawerModel::moveDown(int index) { move(index, index + 2); }

QString AdminDrawerModel::routeToOpen(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    const QString &route = m_entries.at(index).route;
    return route == m_currentPath ? QString() : route;
}

void AdminDrawerModel::rebuild()
{
    QList<AdminDrawerRow> rows;
    rows.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const AdminNavEntry &e = m_entries.at(i);
        // Headings follow the current order: an entry dragged into another group splits it, so
        // sections A, A, B with B moved between become A, B, A with three headings. Testing i == 0
        // first keeps at(i - 1) in range.
        const bool heading = i == 0 || e.section != m_entries.at(i - 1).section;
        rows.append({e.id, e.section, e.label, e.icon, e.route, heading, e.route == m_currentPath});
    }
    m_rows->setRowsByKey(rows, &AdminDrawerRow::id);
}

void AdminDrawerModel::save()
{
    if (!m_preferences)
        return;
    // The full order is written, not just the moved entry. Ids are joined by the comma that
    // orderedAdminNavEntries splits at, so no id may contain one.
    QStringList ids;
    for (const AdminNavEntry &entry : std::as_const(m_entries))
        ids.append(entry.id);
    // The move does not wait for this write; the drawer already shows the new order whatever its
    // outcome.
    runDetached(m_preferences->set(PreferenceDeclarations::adminDrawerOrder, ids.join(u',')), lcAdminDrawer,
                "saving the administration drawer's order");
}

} // namespace tarvo
