#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class LogService;
class Clock;
class MediaServerClient;
class MediaServerClientFactory;
class PreferenceStore;
class UserPreferences;

// Keeps at most three crash reports across restarts (each for 14 days) and
// uploads them to the active server as client-log documents when the user
// allows crash reports.
class CrashReportService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kStoreKey = "pending_crash_reports";
    static constexpr int kMaxSignaturesPerRun = 5;
    static constexpr int kMaxPending = 3;
    static constexpr int kMaxTextLength = 65536;
    static constexpr qint64 kMaxAgeSeconds = 1'209'600;

    struct PendingReport {
        QString signature;
        QDateTime time;
        QString text;
    };

    // Without preferences nothing is kept; without a factory nothing is uploaded.
    explicit CrashReportService(UserPreferences *preferences = nullptr, MediaServerClientFactory *factory = nullptr,
                                std::function<LogService *()> logService = {}, std::shared_ptr<Clock> clock = {},
                                QObject *parent = nullptr);

    bool shouldCapture(const QString &signature);
    QCoro::Task<void> record(QString signature, QString text);
    QCoro::Task<void> flushPending();
    QCoro::Task<void> clearPending();

    QList<PendingReport> loadPending() const;

private:
    QCoro::Task<void> save(QList<PendingReport> reports);
    QCoro::Task<void> uploadAll();
    QCoro::Task<bool> uploadOldest();
    QCoro::Task<bool> uploadReport(std::shared_ptr<MediaServerClient> client, QString signature, QString text);
    QList<PendingReport> withoutSignature(const QString &signature) const;
    void onPreferencesChanged();
    QDateTime now() const;
    PreferenceStore &store() const;
    bool crashReportsEnabled() const;

    UserPreferences *m_preferences;
    MediaServerClientFactory *m_factory;
    std::function<LogService *()> m_logService;
    QSet<QString> m_captured;
    bool m_lastEnabled = true;
    bool m_flushing = false;
    // Stamps reports and ages them out (the system's when none is given).
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
