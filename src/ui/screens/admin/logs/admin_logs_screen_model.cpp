/*
 * Loads the server's list of log files and the text of one log, and turns both into rows for QML.
 * The viewer indexes a text on a worker, then filters it into a vector of line indexes, which the
 * lines model shows over the shared, unchanging text. Coroutines test their FlowTicket after
 * waiting and before storing results, so an outdated run changes nothing. The query and level
 * asked for are kept apart from those applied, since the lines on screen lag behind typing.
 */
#include "ui/screens/admin/logs/admin_logs_screen_model.h"

#include "data/admin/admin_maintenance_records.h"
#include "data/admin/admin_maintenance_repository.h"
#include "data/admin/dashboard_figures.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_clipboard.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

// The plain function below wraps the macro's one so that it can be passed by name to the base
// constructor and to runDetached.
Q_LOGGING_CATEGORY(lcAdminLogsCategory, "tarvotv.ui.admin.logs")
const QLoggingCategory &lcAdminLogs() { return lcAdminLogsCategory(); }

QList<RecordListModel<AdminLogFileRow>::Role> fileRoles()
{
    using M = RecordListModel<AdminLogFileRow>;
    // QML delegates look the fields up by these strings, so a rename here must be made there too.
    return {M::field("name", &AdminLogFileRow::name), M::field("subtitle", &AdminLogFileRow::subtitle),
            M::field("live", &AdminLogFileRow::live)};
}

// Worker steps: a big log is indexed and filtered off the interface thread.
std::shared_ptr<const LogText> indexLog(QString text) { return std::make_shared<const LogText>(std::move(text)); }

// Arguments come by value: the worker holds its own share of the text and its own strings while
// the viewer moves on.
std::vector<qsizetype> filterLog(std::shared_ptr<const LogText> text, QString query, QString level)
{
    return text ? text->filter(query, level) : std::vector<qsizetype>();
}

AdminLogLinesModel::Tone toneOf(LogLineTone tone)
{
    using T = AdminLogLinesModel::Tone;
    // No default case, so a compiler can warn when a new LogLineTone is left out.
    switch (tone) {
    case LogLineTone::error: return T::Error;
    case LogLineTone::warning: return T::Warning;
    case LogLineTone::info: return T::Info;
    case LogLineTone::debug: return T::Debug;
    case LogLineTone::plain: break;
    }
    return T::Plain;
}

} // namespace

// ---- the list ----

AdminLogsScreenModel::AdminLogsScreenModel(QObject *parent)
    : AdminListScreenModel(lcAdminLogs, "loading the log files", parent)
    , m_rows(new RecordListModel<AdminLogFileRow>(fileRoles(), this))
{
}

// Closed before the members go, so a fetch still waiting finds its ticket spent and doesn't touch
// them.
AdminLogsScreenModel::~AdminLogsScreenModel() { m_loads.close(); }

QCoro::Task<void> AdminLogsScreenModel::fetch(FlowTicket ticket)
{
    const QList<LogFileInfo> files = co_await maintenance()->logFiles();
    if (!ticket)
        co_return;
    // Kept as received, so toggleOrder() can sort again without asking the server.
    m_files = files;
    rebuild();
}

void AdminLogsScreenModel::toggleOrder()
{
    m_newestFirst = !m_newestFirst;
    rebuild();
}

void AdminLogsScreenModel::rebuild()
{
    const AppLocalizations t = currentAppLocalizations();
    // Read once, so every row's age is measured from the same moment.
    const QDateTime now = m_services.clock->now();
    QList<AdminLogFileRow> rows;
    // The last field marks the live file. With three files newest first, rows is empty only for
    // the first, giving true, false, false; oldest first gives false for all.
    for (const LogFileInfo &file : sortedLogFiles(m_files, m_newestFirst))
        rows.append({file.name, dashboard::formatBytes(file.size) + QStringLiteral(" \u00b7 ") + logFileAge(file.dateModified, now, t),
                     m_newestFirst && rows.isEmpty()});
    m_rows->setRows(rows);
    m_notifier.publish();
}

// ---- the lines ----

AdminLogLinesModel::AdminLogLinesModel(QObject *parent) : QAbstractListModel(parent) {}
AdminLogLinesModel::~AdminLogLinesModel() = default;

int AdminLogLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, and Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant AdminLogLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()) || !m_text)
        return {};
    // A row is a position in m_shown, not in the log. With m_shown {4, 9, 12}, row 1 shows the
    // text's line at index 9, while NumberRole gives 2.
    const QStringView line = m_text->line(m_shown[size_t(index.row())]);
    switch (role) {
    case NumberRole: return index.row() + 1;
    case TextRole: return line.toString();
    case ToneRole: return int(toneOf(logLineTone(line)));
    // Marks matches of the query these lines were filtered by, not of the one being typed.
    case PartsRole: return logLineParts(line, m_query);
    default: break;
    }
    return {};
}

QHash<int, QByteArray> AdminLogLinesModel::roleNames() const
{
    return {{NumberRole, "number"}, {TextRole, "lineText"}, {ToneRole, "tone"}, {PartsRole, "parts"}};
}

void AdminLogLinesModel::reset(std::shared_ptr<const LogText> text, std::vector<qsizetype> shown, QString query)
{
    // Text, indexes and query change inside one reset, as indexes from one text may lie outside
    // another.
    beginResetModel();
    m_text = std::move(text);
    m_shown = std::move(shown);
    m_query = std::move(query);
    endResetModel();
}

QString AdminLogLinesModel::lineAt(int row) const
{
    return m_text && row >= 0 && row < int(m_shown.size()) ? m_text->line(m_shown[size_t(row)]).toString() : QString();
}

// ---- the viewer ----

AdminLogViewerScreenModel::AdminLogViewerScreenModel(QObject *parent)
    : AdminListScreenModel(lcAdminLogs, "loading a log", parent)
    , m_lines(new AdminLogLinesModel(this))
{
}

AdminLogViewerScreenModel::~AdminLogViewerScreenModel()
{
    // The timer goes first so that it can't start another filter once the flows are closed.
    m_pause.reset();
    m_loads.close();
    m_filters.close();
    m_actions.close();
}

void AdminLogViewerScreenModel::attached()
{
    m_pause = m_services.clock->createTimer();
    // A name set before attaching is loaded here; one set later is loaded by setFileName().
    if (!m_fileName.isEmpty())
        reload();
}

void AdminLogViewerScreenModel::setFileName(const QString &name)
{
    if (name == m_fileName)
        return;
    m_fileName = name;
    m_notifier.publish();
    if (isAttached())
        reload();
}

QString AdminLogViewerScreenModel::failureTitle() const
{
    return currentAppLocalizations().adminLogViewerLoadFailed(m_fileName);
}

QString AdminLogViewerScreenModel::suggestedFileName() const { return logSaveFileName(m_fileName); }

QString AdminLogViewerScreenModel::matchesText() const
{
    // Goes by the applied query, so the count belongs to the lines on screen. A query of blanks
    // gives no text.
    if (m_appliedQuery.trimmed().isEmpty())
        return {};
    return currentAppLocalizations().adminLogViewerMatches(m_lines->rowCount());
}

void AdminLogViewerScreenModel::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    m_notifier.publish();
    scheduleFilter(false);
}

void AdminLogViewerScreenModel::setLevel(const QString &level)
{
    static const QStringList levels = {QString(), QStringLiteral("ERR"), QStringLiteral("WRN"), QStringLiteral("INF"),
                                       QStringLiteral("DBG")};
    // An unknown level is ignored, and the old one stays in force.
    if (!levels.contains(level) || level == m_level)
        return;
    m_level = level;
    m_notifier.publish();
    scheduleFilter(true);
}

void AdminLogViewerScreenModel::scheduleFilter(bool now)
{
    // Nothing is lost without a text: fetch() ends in refilter(), which reads the query and level
    // as they are then.
    if (!m_text)
        return;
    if (now || !m_pause) {
        // A waiting search is dropped because the immediate run picks up the typed query too.
        if (m_pause)
            m_pause->stop();
        runDetached(refilter(), lcAdminLogs, "filtering a log");
        return;
    }
    // The query is read when the timer fires, not now, so the run uses the latest text.
    m_pause->start(std::chrono::milliseconds(kSearchPauseMs), false,
                   [this] { runDetached(refilter(), lcAdminLogs, "filtering a log"); });
}

QCoro::Task<void> AdminLogViewerScreenModel::fetch(FlowTicket ticket)
{
    // Held by the coroutine so that the repository outlives the wait.
    const std::shared_ptr<AdminMaintenanceRepository> repository = maintenance();
    QString content = co_await repository->logContent(m_fileName);
    QFuture<std::shared_ptr<const LogText>> indexing = QtConcurrent::run(indexLog, std::move(content));
    std::shared_ptr<const LogText> text = co_await indexing;
    if (!ticket)
        co_return;
    m_text = std::move(text);
    // Awaited, not detached, so the load doesn't finish before its first filter has.
    co_await refilter();
}

QCoro::Task<void> AdminLogViewerScreenModel::refilter()
{
    const FlowTicket ticket = m_filters.start(this);
    // Copies, because the members may change during the wait; the results must be stored with the
    // inputs that made them.
    const std::shared_ptr<const LogText> text = m_text;
    const QString query = m_query;
    const QString level = m_level;
    m_filtering = true;
    QFuture<std::vector<qsizetype>> filtering = QtConcurrent::run(filterLog, text, query, level);
    std::vector<qsizetype> shown = co_await filtering;
    // An outdated run leaves m_filtering set, as the newer run clears it.
    if (!ticket)
        co_return;
    m_filtering = false;
    m_appliedQuery = query;
    m_appliedLevel = level;
    m_lines->reset(text, std::move(shown), query);
    m_notifier.publish();
}

// Takes the whole log, whatever the filter leaves on screen.
void AdminLogViewerScreenModel::copyAll()
{
    if (!m_text)
        return;
    if (m_services.clipboard)
        m_services.clipboard->setText(m_text->text());
    notify(currentAppLocalizations().adminLogCopied(), false);
}

void AdminLogViewerScreenModel::saveTo(const QString &target)
{
    if (target.isEmpty() || !m_text)
        return;
    const QUrl url(target);
    const QString path = url.isLocalFile() ? url.toLocalFile() : target;
    runDetached(runSave(path), lcAdminLogs, "saving a log");
}

// The path is taken by value because the coroutine outlives the caller's string.
QCoro::Task<void> AdminLogViewerScreenModel::runSave(QString path)
{
    const FlowTicket ticket = m_actions.join(this);
    QFuture<std::exception_ptr> writing = QtConcurrent::run(writeLogCopy, path, m_text->text());
    // A failed write comes back as a value, not a throw; null means it succeeded.
    const std::exception_ptr failure = co_await writing;
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (!failure) {
        notify(t.adminSavedTo(path), false);
        co_return;
    }
    notify(t.adminSaveFailed(describeError(failure, t)), true);
}

} // namespace tarvo
