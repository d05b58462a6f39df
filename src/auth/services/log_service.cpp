#include "auth/services/log_service.h"

#include "auth/services/media_server_client_factory.h"

#include <async_support/clock.h>

#include "preference/user_preferences.h"

#include "server_core/api/client_log_api.h"
#include "server_core/api/session_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "server_core/server_log.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>

namespace tarvo {

namespace {

constexpr auto kCi = QRegularExpression::CaseInsensitiveOption;
// Characters a value runs over: anything but white space and delimiters.
#define TARVO_VALUE_CHARS "[^\\s,;()<>\"{}\\[\\]']"

const QRegularExpression &addressRule()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(hostname|host|address|ip|server|url|uri|domain|origin)(\\s*\"?\\s*[:=]\\s*\"?\\s*)"
                       "(?![A-Za-z][A-Za-z0-9+.\\-]*://)(" TARVO_VALUE_CHARS "*[.\\d]" TARVO_VALUE_CHARS "*)(\"?)"),
        kCi);
    return re;
}

const QRegularExpression &hostLookupRule()
{
    static const QRegularExpression re(
        QStringLiteral("((?:Failed host lookup|Unable to resolve host):? ['\"])[^'\"]+"), kCi);
    return re;
}

const QRegularExpression &urlRule()
{
    static const QRegularExpression re(QStringLiteral("\\b(https?|wss?)://[^\\s/<>\"',;()\\]}]+"), kCi);
    return re;
}

const QRegularExpression &credentialRule()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(api[_-]?key|access[_-]?token|access[_-]?key|connect[_-]?access[_-]?key|auth[_-]?token|"
                       "user[_-]?token|authorization|token)(\"?\\s*[:=]\\s*\"?)"
                       "(?:(?:Bearer|Basic|MediaBrowser|Emby)\\s+)?[^\\s&\"',;<>{}\\[\\]]+"),
        kCi);
    return re;
}

// Passwords and sign-in fields, also as JSON members ("Pw":"...") and form
// fields (rawpw=..., nameOrEmail=...).
const QRegularExpression &passwordRule()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(password|passwd|pwd|rawpw|pw|secret|nameoremail)(\"?\\s*[:=]\\s*\"?)[^\\s&\"',;<>{}\\[\\]]+"),
        kCi);
    return re;
}

const QRegularExpression &ipv4Rule()
{
    static const QRegularExpression re(QStringLiteral("\\b\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\b"));
    return re;
}

const QRegularExpression &ipv6Rule()
{
    static const QRegularExpression re(
        QStringLiteral("(?<![:.\\w])(?:(?:[0-9A-Fa-f]{1,4}:){7}[0-9A-Fa-f]{1,4}|[0-9A-Fa-f:]*::[0-9A-Fa-f:]*)(?![:.\\w])"));
    return re;
}

bool containsAny(const QString &lower, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (lower.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

QString redactLogText(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QString lower = text.toLower();
    QString out = text;
    if (containsAny(lower, {"host", "address", "ip", "server", "url", "uri", "domain", "origin"}))
        out.replace(addressRule(), QStringLiteral("\\1\\2[REDACTED]\\4"));
    if (lower.contains(QLatin1String("host")))
        out.replace(hostLookupRule(), QStringLiteral("\\1[REDACTED]"));
    if (lower.contains(QLatin1String("://")))
        out.replace(urlRule(), QStringLiteral("\\1://[REDACTED]"));
    if (containsAny(lower, {"key", "token", "auth"}))
        out.replace(credentialRule(), QStringLiteral("\\1\\2[REDACTED]"));
    if (containsAny(lower, {"pass", "pw", "pwd", "secret", "email"}))
        out.replace(passwordRule(), QStringLiteral("\\1\\2[REDACTED]"));
    if (out.contains(QLatin1Char('.')))
        out.replace(ipv4Rule(), QStringLiteral("[REDACTED]"));
    if (out.contains(QLatin1Char(':')))
        out.replace(ipv6Rule(), QStringLiteral("[REDACTED]"));
    return out;
}

QString redactedErrorText(const std::exception &error)
{
    return redactLogText(QString::fromUtf8(error.what()));
}

QString logLevelText(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("DEBUG");
    case LogLevel::info: return QStringLiteral("INFO");
    case LogLevel::warning: return QStringLiteral("WARN");
    case LogLevel::error: return QStringLiteral("ERROR");
    }
    return {};
}

QString logCategoryName(LogCategory category)
{
    static const char *const kNames[] = {"general", "media", "seerr", "network", "auth", "playback", "sync", "artwork"};
    return QString::fromLatin1(kNames[int(category)]);
}

namespace {
QString isoLocal(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }
} // namespace

QString LogEntry::format() const
{
    QString line = isoLocal(time) + QLatin1Char(' ') + logLevelText(level).leftJustified(5, QLatin1Char(' ')) +
        QStringLiteral(" [") + logCategoryName(category) + QStringLiteral("] ") + message;
    if (error)
        line += QStringLiteral("\n    \u2514\u2500 ") + *error;
    return line;
}

LogService::LogService(UserPreferences *preferences, MediaServerClientFactory *factory, DeviceInfo device, Hooks hooks,
                       std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_factory(factory), m_device(std::move(device)),
      m_hooks(std::move(hooks)), m_clock(clock ? std::move(clock) : Clock::system())
{
    if (m_preferences)
        m_preferences->watch(this, [this] { syncFromPreferences(); }, UserPreferences::diagnosticLoggingEnabled);
    syncFromPreferences();
}

LogService::~LogService() { dispose(); }

QDateTime LogService::now() const { return m_clock->now(); }

void LogService::syncFromPreferences()
{
    const bool wanted = m_preferences && m_preferences->get(UserPreferences::diagnosticLoggingEnabled);
    if (wanted == m_enabled)
        return;
    m_enabled = wanted;
    if (wanted) {
        QPointer<LogService> self(this);
        ServerLog::setSink([self](const QString &channel, ServerLogLevel level, const QString &message,
                                  const QString &error) {
            if (self)
                self->onServerLog(channel, int(level), message, error);
        });
        m_sinkInstalled = true;
        log(LogCategory::general,
            QStringLiteral("Diagnostic logging enabled (%1 %2)").arg(m_device.clientName, m_device.version),
            LogLevel::info);
    } else {
        if (m_sinkInstalled)
            ServerLog::clearSink();
        m_sinkInstalled = false;
    }
    emit changed();
}

void LogService::onServerLog(const QString &channel, int level, const QString &message, const QString &error)
{
    LogCategory category = LogCategory::general;
    for (int i = 0; i <= int(LogCategory::artwork); ++i)
        if (logCategoryName(LogCategory(i)) == channel)
            category = LogCategory(i);
    log(category, message, LogLevel(level), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
}

void LogService::log(LogCategory category, const QString &message, LogLevel level, const std::optional<QString> &error)
{
    if (!m_enabled)
        return;
    append(LogEntry{now(), level, category, redactLogText(message),
                    error ? std::optional<QString>(redactLogText(*error)) : std::nullopt});
}

void LogService::logCrash(const QString &message, const QString &error)
{
    append(LogEntry{now(), LogLevel::error, LogCategory::general, redactLogText(message), redactLogText(error)});
}

void LogService::append(LogEntry entry)
{
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > std::size_t(kMaxEntries))
        m_entries.pop_front();
    emit changed();
}

QList<LogEntry> LogService::entries() const { return QList<LogEntry>(m_entries.begin(), m_entries.end()); }

void LogService::clear()
{
    m_entries.clear();
    emit changed();
}

QString LogService::exportText(std::optional<int> maxEntries) const
{
    std::size_t skip = 0;
    if (maxEntries && std::size_t(std::max(0, *maxEntries)) < m_entries.size())
        skip = m_entries.size() - std::size_t(std::max(0, *maxEntries));
    const std::size_t written = m_entries.size() - skip;
    QString out;
    out += QStringLiteral("Velkora diagnostic report\n");
    out += QStringLiteral("Generated: ") + isoLocal(QDateTime::currentDateTime()) + QLatin1Char('\n');
    out += QStringLiteral("App: ") + m_device.clientName + QLatin1Char(' ') + m_device.version + QLatin1Char('\n');
    out += QStringLiteral("Device: ") + m_device.deviceName + QStringLiteral(" (") + m_device.deviceId +
        QStringLiteral(")\n");
    out += QStringLiteral("Entries: ") + QString::number(written) + QLatin1Char('\n');
#ifdef Q_OS_WIN
    out += QStringLiteral("Platform: windows\n");
#else
    out += QStringLiteral("Platform: ") + QSysInfo::productType() + QLatin1Char('\n');
#endif
    if (m_hooks.systemUptimeMs) {
        if (const std::optional<qint64> uptime = m_hooks.systemUptimeMs()) {
            const qint64 ms = *uptime;
            const qint64 days = ms / 86'400'000;
            const qint64 hours = ms / 3'600'000 - days * 24;
            const qint64 minutes = ms / 60'000 - (ms / 3'600'000) * 60;
            out += QStringLiteral("System uptime: %1d %2h %3m (%4 ms)\n").arg(days).arg(hours).arg(minutes).arg(ms);
        }
    }
    out += QString(60, QLatin1Char('=')) + QLatin1Char('\n');
    for (std::size_t i = skip; i < m_entries.size(); ++i)
        out += m_entries[i].format() + QLatin1Char('\n');
    return out;
}

bool LogService::acceptsReports(const MediaServerClient &client) const
{
    if (!client.capabilities().clientLogNeedsPlugin)
        return true;
    if (!m_hooks.pluginClientLogSupport)
        return true;
    const std::optional<bool> support = m_hooks.pluginClientLogSupport();
    return !support || *support;
}

bool LogService::canUploadToServer() const
{
    auto client = m_factory ? m_factory->activeClientOrNull() : nullptr;
    return client && acceptsReports(*client);
}

QString LogService::uploadUnavailableReason() const
{
    auto client = m_factory ? m_factory->activeClientOrNull() : nullptr;
    if (!client)
        return QStringLiteral("Sign in to a server to send reports.");
    if (client->capabilities().clientLogNeedsPlugin)
        return QStringLiteral("This Emby server needs the Velkora plugin, with client log upload turned on.");
    return QStringLiteral("The active server does not support report uploads.");
}

QCoro::Task<std::optional<QString>> LogService::uploadToServer()
{
    auto client = m_factory ? m_factory->activeClientOrNull() : nullptr;
    if (!client)
        throw StateError("No active server to send the report to.");
    if (!acceptsReports(*client))
        throw StateError(uploadUnavailableReason().toStdString());
    log(LogCategory::general,
        QStringLiteral("Uploading diagnostic report (%1 entries) to %2").arg(entryCount()).arg(client->baseUrl()),
        LogLevel::info);
    const std::optional<QString> fileName = co_await client->clientLogApi().uploadDocument(exportText());
    co_return finishUpload(fileName);
}

std::optional<QString> LogService::finishUpload(std::optional<QString> name)
{
    log(LogCategory::general,
        QStringLiteral("Diagnostic report uploaded: ") + (name ? *name : QStringLiteral("(unnamed)")), LogLevel::info);
    return name;
}

void LogService::dispose()
{
    if (m_preferences)
        disconnect(m_preferences, nullptr, this, nullptr);
    if (m_sinkInstalled)
        ServerLog::clearSink();
    m_sinkInstalled = false;
}

} // namespace tarvo
