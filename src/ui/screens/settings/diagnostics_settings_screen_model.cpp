/*
 * Turns the log service's entries into list rows and derives the page's texts and enabled actions
 * from them. rebuild() is the centre: it runs on attach, on LogService::changed and on a new
 * filter, and sets the rows, their source indexes and the total together before stateChanged makes
 * QML read them again. The free functions hold the rules on plain values, and the model's getters
 * feed them its state. Sending is the one asynchronous action; m_sending blocks a second upload
 * until it ends.
 */
#include "ui/screens/settings/diagnostics_settings_screen_model.h"

#include "auth/services/log_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/screens/settings/diagnostics_texts.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcDiagnosticsSettings, "tarvotv.settings.diagnostics")

namespace texts = diagnostics_texts;

// The roles QML can read from a row. The source index is not among them; copyEntry() finds it
// through m_sources.
QList<RecordListModel<DiagnosticsLogRow>::Role> logRowRoles()
{
    using M = RecordListModel<DiagnosticsLogRow>;
    return {M::field("title", &DiagnosticsLogRow::title), M::field("message", &DiagnosticsLogRow::message),
            M::field("error", &DiagnosticsLogRow::error), M::field("level", &DiagnosticsLogRow::level)};
}

// Categories are numbered 0 to 7 here. A new LogCategory needs this raised and a label in
// diagnosticsCategoryLabel(), or filterOptions() will not offer it and setFilter() will treat its
// number as no filter.
constexpr int kCategoryCount = 8;
} // namespace

DiagnosticsEnablement diagnosticsEnablement(bool loggingOn, int entryCount, bool canUpload, bool sending)
{
    const bool held = entryCount > 0;
    // The values are send, copy, clear and filter, in that order. With logging off and 3 entries
    // held, sending is disabled but the other three stay enabled; with logging on and no entries,
    // only the filter is.
    return {loggingOn && held && canUpload && !sending, held, held, loggingOn || held};
}

QString diagnosticsSendSubtitle(bool loggingOn, bool canUpload, const QString &unavailableReason, int entryCount)
{
    // The first obstacle wins: logging off, then no upload possible, then nothing captured. The
    // user is thus told the step to take next.
    if (!loggingOn)
        return texts::sendNeedsLogging();
    if (!canUpload)
        return unavailableReason;
    return entryCount > 0 ? texts::sendReady() : texts::sendNothingYet();
}

QString diagnosticsEmptyText(bool loggingOn, std::optional<int> filter, int entryCount)
{
    // The filter is blamed only if something was captured. With Network chosen and 12 entries
    // held, none of them matching, the text is "No Network entries. 12 captured in other
    // categories. Tap Filter to change."
    if (!filter || entryCount == 0)
        return loggingOn ? texts::emptyLoggingOn() : texts::emptyLoggingOff();
    return texts::emptyFiltered(diagnosticsCategoryLabel(filter), entryCount);
}

QString diagnosticsCategoryLabel(std::optional<int> category)
{
    if (!category)
        return texts::allCategories();
    switch (LogCategory(*category)) {
    case LogCategory::general: return QStringLiteral("General");
    case LogCategory::media: return QStringLiteral("Media");
    case LogCategory::seerr: return QStringLiteral("Seerr login");
    case LogCategory::network: return QStringLiteral("Network");
    case LogCategory::auth: return QStringLiteral("Authentication");
    case LogCategory::playback: return QStringLiteral("Playback");
    case LogCategory::sync: return QStringLiteral("Sync");
    case LogCategory::artwork: return QStringLiteral("Artwork");
    }
    // Reached only by a number that matches no case. The switch has no default, so compilers that
    // warn about unhandled enumerators can point out a new category.
    return texts::allCategories();
}

QString diagnosticsEntryTitle(const LogEntry &entry)
{
    return entry.time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ")
           + logLevelText(entry.level) + QStringLiteral("  ") + logCategoryName(entry.category);
}

// The row model is created here as a child of this object, which deletes it. entries() is
// therefore valid before services are attached, and the pointer stays the same while its rows are
// replaced.
DiagnosticsSettingsScreenModel::DiagnosticsSettingsScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<DiagnosticsLogRow>(logRowRoles(), this))
{
}

DiagnosticsSettingsScreenModel::DiagnosticsSettingsScreenModel(SettingsServices &services, QObject *parent)
    : DiagnosticsSettingsScreenModel(parent)
{
    attachServices(services);
}

DiagnosticsSettingsScreenModel::~DiagnosticsSettingsScreenModel() { m_lifetime.close(); }

void DiagnosticsSettingsScreenModel::attached(SettingsServices &services)
{
    if (services.log)
        connect(services.log.get(), &LogService::changed, this, &DiagnosticsSettingsScreenModel::rebuild);
    // Entries captured before the page was opened raise no signal now, so the first fill is done
    // directly. Without a log service it gives an empty list.
    rebuild();
}

void DiagnosticsSettingsScreenModel::rebuild()
{
    const QList<LogEntry> all = m_services && m_services->log ? m_services->log->entries() : QList<LogEntry>{};
    m_total = int(all.size());
    QList<DiagnosticsLogRow> rows;
    m_sources.clear();
    // Walks backwards for newest first and notes each shown row's index in the service's list.
    // With 5 entries of which 1 and 3 match the filter, the rows are 3 and 1, m_sources is [3, 1]
    // and m_total remains 5.
    for (int i = m_total - 1; i >= 0; --i) {
        const LogEntry &entry = all.at(i);
        if (m_filter && int(entry.category) != *m_filter)
            continue;
        rows.append({diagnosticsEntryTitle(entry), entry.message, entry.error.value_or(QString()), int(entry.level), i});
        m_sources.append(i);
    }
    // Must precede the signal, because shownCount() and recentHeader() read the count from m_rows.
    m_rows->setRows(rows);
    emit stateChanged();
}

bool DiagnosticsSettingsScreenModel::loggingEnabled() const
{
    return m_services && m_services->log && m_services->log->isEnabled();
}

DiagnosticsEnablement DiagnosticsSettingsScreenModel::enablement() const
{
    const bool canUpload = m_services && m_services->log && m_services->log->canUploadToServer();
    return diagnosticsEnablement(loggingEnabled(), m_total, canUpload, m_sending);
}

QString DiagnosticsSettingsScreenModel::sendSubtitle() const
{
    // Without a log service the text is the one for logging being off.
    if (!m_services || !m_services->log)
        return diagnosticsSendSubtitle(false, false, {}, 0);
    const LogService &log = *m_services->log;
    const bool canUpload = log.canUploadToServer();
    return diagnosticsSendSubtitle(log.isEnabled(), canUpload, canUpload ? QString() : log.uploadUnavailableReason(),
                                   m_total);
}

QString DiagnosticsSettingsScreenModel::reportsHeader() const
{
    return loggingEnabled() ? texts::reportsSectionCounted(m_total) : texts::reportsSection();
}

QString DiagnosticsSettingsScreenModel::recentHeader() const
{
    return m_filter ? texts::recentSectionFiltered(shownCount(), m_total) : texts::recentSection();
}

QVariantList DiagnosticsSettingsScreenModel::filterOptions() const
{
    QVariantList out{QVariantMap{{QStringLiteral("value"), -1}, {QStringLiteral("label"), texts::allCategories()}}};
    for (int i = 0; i < kCategoryCount; ++i)
        out.append(QVariantMap{{QStringLiteral("value"), i}, {QStringLiteral("label"), diagnosticsCategoryLabel(i)}});
    return out;
}

// This method shares its name with the namespace alias. Lookup before :: ignores functions, so
// texts::title() still reaches the namespace.
QVariantMap DiagnosticsSettingsScreenModel::texts()
{
    return {{QStringLiteral("title"), texts::title()},
            {QStringLiteral("loggingSection"), texts::loggingSection()},
            {QStringLiteral("enableLogging"), texts::enableLogging()},
            {QStringLiteral("enableLoggingSubtitle"), texts::enableLoggingSubtitle()},
            {QStringLiteral("crashReports"), texts::crashReports()},
            {QStringLiteral("crashReportsSubtitle"), texts::crashReportsSubtitle()},
            {QStringLiteral("sendReport"), texts::sendReport()},
            {QStringLiteral("copyAll"), texts::copyAll()},
            {QStringLiteral("copyAllSubtitle"), texts::copyAllSubtitle()},
            {QStringLiteral("clearLogs"), texts::clearLogs()},
            {QStringLiteral("clearLogsSubtitle"), texts::clearLogsSubtitle()},
            {QStringLiteral("filter"), texts::filter()}};
}

void DiagnosticsSettingsScreenModel::setFilter(int category)
{
    // Anything outside 0 to 7, such as the sheet's -1, becomes no filter. An unchanged choice
    // returns early and spares the rebuild.
    const std::optional<int> next = category >= 0 && category < kCategoryCount ? std::optional<int>(category)
                                                                                : std::nullopt;
    if (next == m_filter)
        return;
    m_filter = next;
    rebuild();
}

void DiagnosticsSettingsScreenModel::sendReport()
{
    if (!sendEnabled())
        return;
    runDetached(runSendReport(), lcDiagnosticsSettings, "sending the diagnostic report");
}

QCoro::Task<void> DiagnosticsSettingsScreenModel::runSendReport()
{
    // Checked again because this coroutine can be called without sendReport(). m_sending is set
    // before the first suspension, so a second call made during an upload ends here.
    if (m_sending || !m_services || !m_services->log)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<LogService> log = m_services->log;
    m_sending = true;
    emit stateChanged();
    // Done before the upload so that the timings written to the log are part of the report;
    // copyAll() does the same before exporting.
    if (m_services->imageCache)
        m_services->imageCache->flushTimingsToLog();
    QString outcome;
    try {
        const std::optional<QString> name = co_await log->uploadToServer();
        // The server's name for the report is optional; an absent or empty one gives the plain
        // text.
        outcome = name && !name->isEmpty() ? texts::reportSentAs(*name) : texts::reportSent();
    } catch (...) {
        outcome = texts::reportFailed(describeError(std::current_exception(), currentAppLocalizations()));
    }
    // A closed model must not be touched, so the outcome is dropped. The upload itself was kept
    // going by the local log pointer.
    if (!ticket)
        co_return;
    m_sending = false;
    emit stateChanged();
    emit message(outcome);
}

void DiagnosticsSettingsScreenModel::copyAll()
{
    if (!m_services || !m_services->log || !m_services->clipboard)
        return;
    if (m_services->imageCache)
        m_services->imageCache->flushTimingsToLog();
    // Exports the whole log, whatever filter is set.
    m_services->clipboard->setText(m_services->log->exportText());
    emit message(texts::logsCopied());
}

void DiagnosticsSettingsScreenModel::copyEntry(int row)
{
    if (!m_services || !m_services->log || !m_services->clipboard || row < 0 || row >= m_sources.size())
        return;
    const QList<LogEntry> all = m_services->log->entries();
    // The row counts shown entries, so it is translated to the service's index: for m_sources [3,
    // 1], row 0 copies entry 3. The entries are read afresh, and the check below covers a log that
    // has become shorter.
    const int source = m_sources.at(row);
    if (source >= all.size())
        return;
    m_services->clipboard->setText(all.at(source).format());
    emit message(texts::entryCopied());
}

void DiagnosticsSettingsScreenModel::clearLogs()
{
    if (!m_services || !m_services->log)
        return;
    // The rows are not touched here; they are refilled by rebuild(), which is connected to
    // LogService::changed.
    m_services->log->clear();
    emit message(texts::logsCleared());
}

} // namespace tarvo
