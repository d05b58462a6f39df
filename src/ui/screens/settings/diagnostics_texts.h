/*
 * Supplies the page's wording as stateless inline functions, some returning a constant and others
 * inserting a count, a category or a reason. Which text applies is decided by the callers:
 * diagnosticsSendSubtitle() and diagnosticsEmptyText() choose among the variants, and the model's
 * texts() hands the unchanging ones to QML by key.
 */
#pragma once

// The diagnostics page's fixed English texts (the page does not follow the
// interface language; only error descriptions come from the catalogue).

#include <QString>

namespace tarvo::diagnostics_texts {

inline QString title() { return QStringLiteral("Diagnostics & Logging"); }
inline QString loggingSection() { return QStringLiteral("Logging"); }
inline QString enableLogging() { return QStringLiteral("Enable diagnostic logging"); }
inline QString enableLoggingSubtitle()
{
    return QStringLiteral("Capture media, Seerr login, network and other diagnostics so they can be sent to the "
                          "server as a report.");
}
inline QString crashReports() { return QStringLiteral("Send crash reports to server"); }
inline QString crashReportsSubtitle()
{
    return QStringLiteral("Save a report when the app crashes and send it to your own server the next time it "
                          "connects. Nothing is sent anywhere else.");
}
inline QString reportsSection() { return QStringLiteral("Reports"); }
// Used while logging is on; otherwise the header is reportsSection(), without a count.
inline QString reportsSectionCounted(int count)
{
    return QStringLiteral("Reports (%1 entries captured)").arg(count);
}
inline QString sendReport() { return QStringLiteral("Send report to server"); }
inline QString sendNeedsLogging() { return QStringLiteral("Enable diagnostic logging first."); }
inline QString sendReady() { return QStringLiteral("Upload the captured logs to the active server."); }
inline QString sendNothingYet() { return QStringLiteral("No entries captured yet."); }
inline QString copyAll() { return QStringLiteral("Copy all logs"); }
inline QString copyAllSubtitle() { return QStringLiteral("Copy the full report to the clipboard."); }
inline QString clearLogs() { return QStringLiteral("Clear captured logs"); }
inline QString clearLogsSubtitle() { return QStringLiteral("Discard everything in the current buffer."); }
inline QString recentSection() { return QStringLiteral("Recent logs"); }
// Chained arg() calls fill the lowest-numbered marker first, so shown must come before total: 3
// and 12 give "Recent logs (3 of 12)".
inline QString recentSectionFiltered(int shown, int total)
{
    return QStringLiteral("Recent logs (%1 of %2)").arg(shown).arg(total);
}
inline QString filter() { return QStringLiteral("Filter"); }
inline QString allCategories() { return QStringLiteral("All categories"); }
inline QString emptyLoggingOff()
{
    return QStringLiteral("Logging is off. Turn it on, reproduce the issue, then send a report to the server.");
}
inline QString emptyLoggingOn() { return QStringLiteral("No log entries yet. Reproduce the issue, then send a report."); }
// Meant for a filter that matches nothing, which is why the full total can be described as being
// in other categories. The category is inserted first, so its label must not contain a percent
// marker, or the second arg() could fill that instead.
inline QString emptyFiltered(const QString &category, int total)
{
    return QStringLiteral("No %1 entries. %2 captured in other categories. Tap Filter to change.").arg(category).arg(total);
}
inline QString reportSent() { return QStringLiteral("Report sent to server"); }
// The name is appended, not passed through arg(), so percent signs in it stay as they are. The
// same holds for the reason in reportFailed().
inline QString reportSentAs(const QString &name) { return QStringLiteral("Report sent to server: ") + name; }
inline QString reportFailed(const QString &reason) { return QStringLiteral("Could not send report: ") + reason; }
inline QString logsCopied() { return QStringLiteral("Logs copied to clipboard"); }
inline QString entryCopied() { return QStringLiteral("Entry copied to clipboard"); }
inline QString logsCleared() { return QStringLiteral("Logs cleared"); }

} // namespace tarvo::diagnostics_texts
