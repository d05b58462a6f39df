#pragma once

#include <exception>

#include "server_core/device_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class MediaServerClientFactory;
class UserPreferences;

enum class LogLevel { debug, info, warning, error };
enum class LogCategory { general, media, seerr, network, auth, playback, sync, artwork };

QString logLevelText(LogLevel level);       // "DEBUG", "INFO", "WARN", "ERROR"
QString logCategoryName(LogCategory category); // "general", ...

// One recorded line; message and error are redacted before they are stored.
struct LogEntry {
    QDateTime time;
    LogLevel level = LogLevel::debug;
    LogCategory category = LogCategory::general;
    QString message;
    std::optional<QString> error;

    QString format() const;
};

// Removes server addresses, host names, IP addresses and credentials
// (tokens, API keys, authorization values, passwords, Emby Connect sign-in
// fields) from a text before it is logged.
QString redactLogText(const QString &text);
// The failure's text, redacted: network errors carry the address with its key or token.
QString redactedErrorText(const std::exception &error);

// The diagnostic log: a bounded in-memory list that records while diagnostic
// logging is on (crash entries always), exported as one report and uploadable
// to the active server as a client-log document.
class LogService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 2000;

    struct Hooks {
        // Emby: nothing when no companion-plugin service exists; else whether
        // the plugin is available and accepts client logs.
        std::function<std::optional<bool>()> pluginClientLogSupport;
        // Milliseconds since the system started, when known.
        std::function<std::optional<qint64>()> systemUptimeMs;
    };

    // Without preferences logging stays off; without a factory nothing is uploaded.
    explicit LogService(UserPreferences *preferences = nullptr, MediaServerClientFactory *factory = nullptr,
                        DeviceInfo device = {}, Hooks hooks = {}, std::shared_ptr<Clock> clock = {},
                        QObject *parent = nullptr);
    ~LogService() override;

    bool isEnabled() const { return m_enabled; }

    void log(LogCategory category, const QString &message, LogLevel level = LogLevel::debug,
             const std::optional<QString> &error = std::nullopt);
    void network(const QString &message, LogLevel level = LogLevel::debug,
                 const std::optional<QString> &error = std::nullopt)
    {
        log(LogCategory::network, message, level, error);
    }
    void playback(const QString &message, LogLevel level = LogLevel::debug,
                  const std::optional<QString> &error = std::nullopt)
    {
        log(LogCategory::playback, message, level, error);
    }
    void media(const QString &message, LogLevel level) { log(LogCategory::media, message, level); }
    void logCrash(const QString &message, const QString &error);

    QList<LogEntry> entries() const;
    int entryCount() const { return int(m_entries.size()); }
    QString exportText(std::optional<int> maxEntries = std::nullopt) const;
    void clear();

    bool canUploadToServer() const;
    QString uploadUnavailableReason() const;
    QCoro::Task<std::optional<QString>> uploadToServer();

    void dispose();

signals:
    void changed();

private:
    void syncFromPreferences();
    void append(LogEntry entry);
    void onServerLog(const QString &channel, int level, const QString &message, const QString &error);
    bool acceptsReports(const MediaServerClient &client) const;
    std::optional<QString> finishUpload(std::optional<QString> name);
    QDateTime now() const;

    // May go before this service (the registry's order of destruction).
    QPointer<UserPreferences> m_preferences;
    MediaServerClientFactory *m_factory;
    DeviceInfo m_device;
    Hooks m_hooks;
    std::deque<LogEntry> m_entries;
    bool m_enabled = false;
    bool m_sinkInstalled = false;
    // Stamps the recorded entries (the system's when none is given).
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
