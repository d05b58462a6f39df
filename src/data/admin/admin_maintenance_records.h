#pragma once

// The API key, backup and server log pages' records, read tolerantly from the
// server's maps, and the pure rules of those pages: masking a key, finding
// the key a creation added, ordering backups, wording a missing backup
// endpoint, a log file's age and saved name, and a log's lines.

#include <server_core/models/admin.h>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;

// Local "2024-03-05 07:09".
QString adminShortDateTime(const QDateTime &at);

// ---- API keys ----

struct ApiKeyRecord {
    QString token;   // "AccessToken", "Key", "Token", "Id"; empty when none
    QString appName; // "AppName", "App", "Name", "Client", trimmed; may be empty
    std::optional<QDateTime> createdAt;

    static ApiKeyRecord fromJson(const nlohmann::json &json);
    bool operator==(const ApiKeyRecord &) const = default;
};

// The key objects of an answer: the first non-null of "Items", "items",
// "Keys", "keys" when it is a list, its objects only; else none.
QList<ApiKeyRecord> apiKeysFromAnswer(const nlohmann::json &answer);
// Longer than 8 characters: "abcd****fghi"; else whole.
QString maskApiToken(const QString &token);
// The one non-empty token of `after` not among `before`; none unless exactly one.
std::optional<QString> newApiToken(const QSet<QString> &before, const QList<ApiKeyRecord> &after);
QSet<QString> apiTokens(const QList<ApiKeyRecord> &keys);

// ---- backups ----

struct BackupRecord {
    QString path; // "Path", "BackupPath", "FilePath", "Name"; as the server sent it
    std::optional<QDateTime> date;
    qint64 size = 0;

    static BackupRecord fromJson(const nlohmann::json &json);
    // The path's last segment (either slash); empty for an empty path.
    QString name() const;
    bool operator==(const BackupRecord &) const = default;
};

// Dated ones first, newest first, then the undated in server order.
QList<BackupRecord> sortedBackups(QList<BackupRecord> backups);
// A server answer of 404, 405 or 501: no backups on this server.
bool backupsUnavailable(std::exception_ptr failure);
// That text, or the failure described.
QString backupFailureText(std::exception_ptr failure, const AppLocalizations &tr);

// ---- server logs ----

// The text as UTF-8 into the file at path, whole or not at all; the failure
// as a std::system_error with its cause (no exception escapes).
std::exception_ptr writeLogCopy(const QString &path, const QString &text);

QList<LogFileInfo> sortedLogFiles(QList<LogFileInfo> files, bool newestFirst);
// "Just now", "59m ago", "5h ago", "3d ago", else the local date.
QString logFileAge(const QDateTime &modified, const QDateTime &now, const AppLocalizations &tr);
// "Jellyfin.LOG" → "Jellyfin.txt", "x" → "x.txt", "" → "log.txt".
QString logSaveFileName(const QString &fileName);

enum class LogLineTone { plain, error, warning, info, debug };

// A log's text once, with where each of its lines starts and ends (CR LF
// and LF alike); lines are views into the one text.
class LogText {
public:
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    LogText() = default;
    explicit LogText(QString text);

    const QString &text() const { return m_text; }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    QStringView line(qsizetype index) const;

    // The lines shown for a query (trimmed; blank: every line) and a level
    // ("ERR", "WRN", "INF", "DBG"; empty: every level), both in any case.
    std::vector<qsizetype> filter(const QString &query, const QString &level) const;

private:
    QString m_text;
    std::vector<Span> m_lines;
};

LogLineTone logLineTone(QStringView line);
// The line cut around each match of the trimmed query (any case, from the
// left, no overlaps): plain, match, plain, match, ... ; one plain part
// without a query.
QStringList logLineParts(QStringView line, const QString &query);

} // namespace tarvo
