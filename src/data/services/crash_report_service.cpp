/*
 * Crash reports are held as one JSON array in the preference store and sent to the active server
 * oldest first. record() adds to the array, and flushPending() works through it by way of
 * uploadAll(), uploadOldest() and uploadReport(), taking a report out once its upload has
 * succeeded. Nothing is cached between steps: each reads the array afresh and writes it back
 * whole, so reports recorded between uploads are seen. Turning the preference off discards what is
 * pending.
 */
#include "data/services/crash_report_service.h"

#include "auth/services/log_service.h"
#include "auth/services/media_server_client_factory.h"

#include <async_support/clock.h>

#include "preference/user_preferences.h"

#include "server_core/api/client_log_api.h"
#include "server_core/api/session_api.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcCrashReports, "tarvotv.crash")

namespace tarvo {

using ojson = nlohmann::ordered_json;

CrashReportService::CrashReportService(UserPreferences *preferences, MediaServerClientFactory *factory,
                                       std::function<LogService *()> logService, std::shared_ptr<Clock> clock,
                                       QObject *parent)
    : QObject(parent), m_preferences(preferences), m_factory(factory), m_logService(std::move(logService)),
      m_clock(clock ? std::move(clock) : Clock::system())
{
    // The starting value against which onPreferencesChanged() tells a real switch from a
    // notification that changes nothing.
    m_lastEnabled = crashReportsEnabled();
    if (m_preferences)
        m_preferences->watch(this, [this] { onPreferencesChanged(); }, UserPreferences::crashReportsEnabled);
}

QDateTime CrashReportService::now() const { return m_clock->now(); }
PreferenceStore &CrashReportService::store() const
{
    // loadPending() and save() test for missing preferences before they come here, so the
    // exception marks a caller that did not.
    if (!m_preferences)
        throw std::logic_error("No preferences for crash reports");
    return m_preferences->store();
}
bool CrashReportService::crashReportsEnabled() const
{
    // Without preferences reporting counts as enabled, yet nothing is stored or sent, because
    // loadPending() then returns an empty list.
    return !m_preferences || m_preferences->get(UserPreferences::crashReportsEnabled);
}

// Answers true once per signature and counts it as captured at once, whether or not a report is
// stored afterwards. When the limit for the run is reached, new signatures are refused too.
bool CrashReportService::shouldCapture(const QString &signature)
{
    if (m_captured.size() >= kMaxSignaturesPerRun || m_captured.contains(signature))
        return false;
    m_captured.insert(signature);
    return true;
}

QList<CrashReportService::PendingReport> CrashReportService::loadPending() const
{
    QList<PendingReport> out;
    if (!m_preferences)
        return out;
    const QString text = store().getString(QString::fromLatin1(kStoreKey)).value_or(QString());
    if (text.isEmpty())
        return out;
    // Parsing without exceptions turns damaged text into a discarded value, which is treated as no
    // reports at all.
    const ojson parsed = ojson::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return out;
    const QDateTime oldest = now().addSecs(-kMaxAgeSeconds);
    for (const ojson &element : parsed) {
        // A malformed entry is skipped on its own and the others are kept.
        if (!element.is_object())
            continue;
        auto sig = element.find("signature");
        auto time = element.find("time");
        auto body = element.find("text");
        if (sig == element.end() || !sig->is_string() || time == element.end() || !time->is_string()
            || body == element.end() || !body->is_string())
            continue;
        const QDateTime when =
            QDateTime::fromString(QString::fromStdString(time->get<std::string>()), Qt::ISODateWithMs);
        // Reports that are too old are filtered out on reading; they leave the store with the next
        // save, which writes just what was read.
        if (!when.isValid() || when <= oldest)
            continue;
        out.append({QString::fromStdString(sig->get<std::string>()), when,
                    QString::fromStdString(body->get<std::string>())});
    }
    return out;
}

QCoro::Task<void> CrashReportService::save(QList<PendingReport> reports)
{
    if (!m_preferences)
        co_return;
    if (reports.isEmpty()) {
        // An empty list removes the key instead of storing an empty array.
        co_await store().remove(QString::fromLatin1(kStoreKey));
        co_return;
    }
    ojson list = ojson::array();
    for (const PendingReport &r : reports)
        list.push_back(ojson{{"signature", r.signature.toStdString()},
                             {"time", r.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString()},
                             {"text", r.text.toStdString()}});
    co_await store().setString(QString::fromLatin1(kStoreKey), QString::fromStdString(list.dump()));
}

QCoro::Task<void> CrashReportService::record(QString signature, QString text)
{
    if (!m_preferences)
        co_return;
    // Stored signatures are redacted, so the new one must be as well before the comparison, or an
    // earlier report of the same crash would not be found.
    const QString redacted = redactLogText(signature);
    QList<PendingReport> reports = loadPending();
    // A repeated crash replaces its earlier report and moves to the end: recording A into [A, B]
    // gives [B, A]. The front therefore stays the oldest, which is the one dropped when there are
    // too many and the one uploaded first.
    reports.removeIf([&](const PendingReport &r) { return r.signature == redacted; });
    reports.append({redacted, now(), text.left(kMaxTextLength)});
    while (reports.size() > kMaxPending)
        reports.removeFirst();
    co_await save(std::move(reports));
}

QCoro::Task<void> CrashReportService::clearPending() { co_await save({}); }

QCoro::Task<void> CrashReportService::flushPending()
{
    // A second call during a flush returns at once without waiting for it; two loops side by side
    // would both send the same oldest report.
    if (!crashReportsEnabled() || m_flushing)
        co_return;
    m_flushing = true;
    try {
        co_await uploadAll();
    } catch (...) {
        // Reset on failure too, or every later flush would be turned away.
        m_flushing = false;
        throw;
    }
    m_flushing = false;
}

QCoro::Task<void> CrashReportService::uploadAll()
{
    if (loadPending().isEmpty())
        co_return;
    auto client = m_factory ? m_factory->activeClientOrNull() : nullptr;
    if (!client)
        co_return;
    LogService *logs = m_logService ? m_logService() : nullptr;
    if (logs && !logs->canUploadToServer())
        co_return;
    // Stops at the first false, which means no report left, no client or a failed upload. Going on
    // after a failure would try the same oldest report over and over.
    while (co_await uploadOldest()) {
    }
}

QCoro::Task<bool> CrashReportService::uploadOldest()
{
    const QList<PendingReport> reports = loadPending();
    // Fetched again for each report, since the active client may change between two uploads.
    auto client = m_factory ? m_factory->activeClientOrNull() : nullptr;
    if (reports.isEmpty() || !client)
        co_return false;
    co_return co_await uploadReport(client, reports.first().signature, reports.first().text);
}

QCoro::Task<bool> CrashReportService::uploadReport(std::shared_ptr<MediaServerClient> client, QString signature,
                                                   QString text)
{
    try {
        // The report is removed only after this returns, so one whose upload is cut off by the
        // application's end is still pending at the next start.
        co_await client->clientLogApi().uploadDocument(text);
    } catch (const std::exception &) {
        qCWarning(lcCrashReports) << "A crash report could not be sent; it stays pending";
        co_return false;
    }
    // Re-read: a crash recorded during the upload must not be lost.
    co_await save(withoutSignature(signature));
    co_return true;
}

QList<CrashReportService::PendingReport> CrashReportService::withoutSignature(const QString &signature) const
{
    // Removal goes by signature, not position, as the list may have changed during the upload:
    // with A sent and C added meanwhile, [A, B, C] becomes [B, C].
    QList<PendingReport> remaining = loadPending();
    remaining.removeIf([&](const PendingReport &r) { return r.signature == signature; });
    return remaining;
}

void CrashReportService::onPreferencesChanged()
{
    const bool enabled = crashReportsEnabled();
    if (enabled == m_lastEnabled)
        return;
    m_lastEnabled = enabled;
    // Started without waiting for it to finish. Switching reports back on does nothing here;
    // sending waits for the next flushPending().
    if (!enabled)
        clearPending();
}

} // namespace tarvo
