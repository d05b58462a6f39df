/*
 * Lists the server's backups, creates new ones, shows a backup's manifest and leads a restore
 * through four confirmations. The rows shown and the records in m_shown are built together in one
 * order, so a row number from the page indexes m_shown directly. The public actions check the
 * page's state and start a detached coroutine, which sends the request, checks its ticket after
 * the await and tells the user the outcome. Text in m_progress marks a create or restore request
 * under way and keeps another from starting.
 */
#include "ui/screens/admin/backups/admin_backups_screen_model.h"

#include "data/admin/admin_maintenance_repository.h"
#include "data/text/error_description.h"
#include "data/admin/dashboard_figures.h"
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

Q_LOGGING_CATEGORY(lcAdminBackupsCategory, "tarvotv.ui.admin.backups")
const QLoggingCategory &lcAdminBackups() { return lcAdminBackupsCategory(); }

QList<RecordListModel<AdminBackupRow>::Role> backupRoles()
{
    using M = RecordListModel<AdminBackupRow>;
    return {M::field("name", &AdminBackupRow::name), M::field("subtitle", &AdminBackupRow::subtitle)};
}

// The list, the manifest's title and the last restore question all use this, so a backup without a
// path is called the same thing everywhere.
QString nameOf(const BackupRecord &backup, const AppLocalizations &t)
{
    return backup.path.isEmpty() ? t.adminUnnamedBackup() : backup.name();
}

} // namespace

AdminBackupsScreenModel::AdminBackupsScreenModel(QObject *parent)
    : AdminListScreenModel(lcAdminBackups, "loading the backups", parent)
    , m_rows(new RecordListModel<AdminBackupRow>(backupRoles(), this))
{
}

// Closed here, while this class's members still exist, because the waiting coroutines depend on
// their tickets before touching them.
AdminBackupsScreenModel::~AdminBackupsScreenModel()
{
    m_loads.close();
    m_actions.close();
}

QCoro::Task<void> AdminBackupsScreenModel::fetch(FlowTicket ticket)
{
    // If this throws, the lines below do not run, so the previous list and its records stay
    // matched.
    const QList<BackupRecord> backups = co_await maintenance()->backups();
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    // The sorted list is kept, not the one received: the row handlers look records up by their
    // place in it.
    m_shown = sortedBackups(backups);
    QList<AdminBackupRow> rows;
    // The subtitle has two lines, date and size joined by " | ", then the path. A missing date is
    // replaced by a text; a missing path leaves the second line blank.
    for (const BackupRecord &b : m_shown)
        rows.append({nameOf(b, t), (b.date ? adminShortDateTime(*b.date) : t.adminUnknownDate()) + QStringLiteral(" | ") +
                                       dashboard::formatBytes(b.size) + u'\n' + b.path});
    m_rows->setRows(rows);
}

QString AdminBackupsScreenModel::failureText(const std::exception_ptr &failure) const
{
    return backupFailureText(failure, currentAppLocalizations());
}

void AdminBackupsScreenModel::create(bool metadata, bool subtitles, bool trickplay)
{
    // Both checks are needed: m_creating also covers the reload after a backup, when the progress
    // text is already cleared, and m_progress also covers a running restore.
    if (m_creating || !m_progress.isEmpty())
        return;
    runDetached(runCreate(metadata, subtitles, trickplay), lcAdminBackups, "creating a backup");
}

QCoro::Task<void> AdminBackupsScreenModel::runCreate(bool metadata, bool subtitles, bool trickplay)
{
    const FlowTicket ticket = m_actions.join(this);
    const AppLocalizations t = currentAppLocalizations();
    m_creating = true;
    m_progress = t.adminCreatingBackup();
    m_notifier.publish();
    // The failure comes back as a value, so the cleanup below runs for both outcomes.
    const auto [failure] =
        co_await adminRequest(m_services.maintenance, &AdminMaintenanceRepository::createBackup,
                              metadata, subtitles, trickplay);
    if (!ticket)
        co_return;
    m_progress.clear();
    m_notifier.publish();
    if (failure) {
        m_creating = false;
        m_notifier.publish();
        notify(t.adminBackupCreateFailed(backupFailureText(failure, t)), true);
        co_return;
    }
    // The list is read again before the success notice, so the page has been refreshed by the time
    // the user is told. m_creating stays true until then.
    co_await load();
    // The reload is a second await, so the ticket has to be checked again.
    if (!ticket)
        co_return;
    m_creating = false;
    m_notifier.publish();
    notify(t.adminBackupCreated(), false);
}

void AdminBackupsScreenModel::viewManifest(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const BackupRecord &backup = m_shown.at(row);
    // The path is what the request identifies a backup by; without one there is nothing to ask
    // for.
    if (backup.path.isEmpty()) {
        notify(currentAppLocalizations().adminBackupPathMissing(), true);
        return;
    }
    // Path and name are handed over by value, since a reload may replace m_shown while the request
    // is under way.
    runDetached(runManifest(backup.path, nameOf(backup, currentAppLocalizations())), lcAdminBackups,
                "reading a backup's manifest");
}

QCoro::Task<void> AdminBackupsScreenModel::runManifest(QString path, QString name)
{
    const FlowTicket ticket = m_actions.join(this);
    const auto [text, failure] =
        co_await adminRequest(m_services.maintenance, &AdminMaintenanceRepository::backupManifest, path);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    // A failed read leaves the title and text as they were and only shows a notice.
    if (failure) {
        notify(t.adminManifestLoadFailed(backupFailureText(failure, t)), true);
        co_return;
    }
    m_manifestTitle = t.adminBackupManifest(name);
    m_manifestText = text;
    m_notifier.publish();
}

void AdminBackupsScreenModel::closeManifest()
{
    m_manifestTitle.clear();
    m_manifestText.clear();
    m_notifier.publish();
}

// Refused while another restore is being confirmed or a progress text is shown. Step 0 means no
// restore is being asked about; 1 to 4 are the questions in turn.
void AdminBackupsScreenModel::requestRestore(int row)
{
    if (row < 0 || row >= m_shown.size() || m_restoreStep != 0 || !m_progress.isEmpty())
        return;
    if (m_shown.at(row).path.isEmpty()) {
        notify(currentAppLocalizations().adminBackupPathMissing(), true);
        return;
    }
    // A copy, not the row number: a reload between two questions may reorder the list, and the
    // restore must still go to the backup that was picked.
    m_restoring = m_shown.at(row);
    m_restoreStep = 1;
    m_notifier.publish();
}

// Only the fourth question names the backup; at step 0 the message is empty.
QString AdminBackupsScreenModel::restoreMessage() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_restoreStep) {
    case 1: return t.adminRestoreWarning1();
    case 2: return t.adminRestoreWarning2();
    case 3: return t.adminRestoreWarning3();
    case 4: return t.adminRestoreConfirmMessage(nameOf(m_restoring, t));
    default: break;
    }
    return {};
}

QString AdminBackupsScreenModel::restoreConfirmLabel() const
{
    const AppLocalizations t = currentAppLocalizations();
    return m_restoreStep == 4 ? t.restore() : t.continueAction();
}

// m_restoring keeps its old record, which is not read again until requestRestore has replaced it.
void AdminBackupsScreenModel::cancelRestore()
{
    m_restoreStep = 0;
    m_notifier.publish();
}

// Starting at step 1, three confirmations move on to 2, 3 and 4, and the fourth sends the request.
void AdminBackupsScreenModel::confirmRestoreStep()
{
    if (m_restoreStep == 0)
        return;
    if (m_restoreStep < 4) {
        ++m_restoreStep;
        m_notifier.publish();
        return;
    }
    // Back to 0 before the request starts, so a repeated press is stopped by the first check and
    // cannot send it twice.
    m_restoreStep = 0;
    m_notifier.publish();
    runDetached(runRestore(m_restoring.path), lcAdminBackups, "restoring a backup");
}

QCoro::Task<void> AdminBackupsScreenModel::runRestore(QString path)
{
    const FlowTicket ticket = m_actions.join(this);
    const AppLocalizations t = currentAppLocalizations();
    m_progress = t.adminRestoringBackup();
    m_notifier.publish();
    const auto [failure] =
        co_await adminRequest(m_services.maintenance, &AdminMaintenanceRepository::restoreBackup, path);
    if (!ticket)
        co_return;
    m_progress.clear();
    m_notifier.publish();
    // One call serves both outcomes; the flag is true only for a failure. The list is not read
    // again here.
    notify(failure ? t.adminRestoreFailed(backupFailureText(failure, t)) : t.adminRestoreRequested(), bool(failure));
}

} // namespace tarvo
