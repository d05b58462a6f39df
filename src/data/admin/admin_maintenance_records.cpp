/*
 * Turns the server's loosely shaped JSON into API key and backup records, and holds the rules by
 * which keys, backups and logs are ordered, named and worded. The readers try several key names in
 * order and fall back to empty values instead of failing on a missing field. A log's text is
 * indexed once into line spans; filtering then yields line numbers, and tone and match parts are
 * worked out from a single line. Apart from writing a log copy to disk, the functions work on what
 * they are given and keep no shared state.
 */
#include "data/admin/admin_maintenance_records.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/http_client_exception.h>
#include <server_core/json_readers.h>

#include <nlohmann/json.hpp>

#include <QSaveFile>
#include <system_error>

#include <algorithm>
#include <cmath>

namespace tarvo {

using nlohmann::json;

namespace {

// The first usable value wins, so the order of the keys is their priority. Null, an array or an
// object moves on to the next key, but an empty string counts as found and ends the search.
QString maintenanceFirstText(const json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const json *value = jsonread::find(object, key);
        if (!value || value->is_null())
            continue;
        if (value->is_string())
            return QString::fromStdString(value->get<std::string>());
        // Must come before the general number test, which integers pass too: as a double, 12345678
        // would be written "1.23457e+07".
        if (value->is_number_integer())
            return QString::number(value->get<qint64>());
        if (value->is_number())
            return QString::number(value->get<double>());
        if (value->is_boolean())
            return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

// Stricter than the text reader: the first non-null value decides. If it is no string, is empty or
// can't be parsed, the result is none and later keys are not tried.
std::optional<QDateTime> firstDate(const json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const json *value = jsonread::find(object, key);
        if (!value || value->is_null())
            continue;
        if (!value->is_string())
            return std::nullopt;
        const QString text = QString::fromStdString(value->get<std::string>());
        if (text.isEmpty())
            return std::nullopt;
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(text, Qt::ISODate);
        if (!at.isValid()) {
            // Seven fractional digits, as the server writes them.
            QString cut = text;
            // Keeps at most three digits after the dot and whatever follows the digits, such as
            // the zone. In "2024-03-05T07:09:10.1234567Z" the dot is at 19 and the digits end at
            // 27, so left(23) plus "Z" gives "2024-03-05T07:09:10.123Z".
            const qsizetype dot = cut.indexOf(u'.');
            if (dot > 0) {
                qsizetype end = dot + 1;
                while (end < cut.size() && cut.at(end).isDigit())
                    ++end;
                cut = cut.left(std::min(end, dot + 4)) + cut.mid(end);
                at = QDateTime::fromString(cut, Qt::ISODateWithMs);
            }
        }
        return at.isValid() ? std::optional(at) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString adminShortDateTime(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm"));
}

ApiKeyRecord ApiKeyRecord::fromJson(const json &json)
{
    ApiKeyRecord r;
    if (!json.is_object())
        return r;
    r.token = maintenanceFirstText(json, {"AccessToken", "Key", "Token", "Id"});
    r.appName = maintenanceFirstText(json, {"AppName", "App", "Name", "Client"}).trimmed();
    r.createdAt = firstDate(json, {"DateCreated", "DateLastActivity"});
    return r;
}

// The first non-null list key settles the answer even when it holds no array:
// {"Items":"x","Keys":[...]} gives no keys. Entries that are no objects are dropped, so the result
// can be shorter than the list.
QList<ApiKeyRecord> apiKeysFromAnswer(const json &answer)
{
    QList<ApiKeyRecord> out;
    if (!answer.is_object())
        return out;
    for (const char *key : {"Items", "items", "Keys", "keys"}) {
        const json *value = jsonread::find(answer, key);
        if (!value || value->is_null())
            continue;
        if (value->is_array())
            for (const json &entry : *value)
                if (entry.is_object())
                    out.append(ApiKeyRecord::fromJson(entry));
        break;
    }
    return out;
}

QString maskApiToken(const QString &token)
{
    if (token.size() <= 8)
        return token;
    return token.left(4) + QStringLiteral("****") + token.right(4);
}

QSet<QString> apiTokens(const QList<ApiKeyRecord> &keys)
{
    QSet<QString> out;
    for (const ApiKeyRecord &key : keys)
        if (!key.token.isEmpty())
            out.insert(key.token);
    return out;
}

// Compares sets, so repeated tokens count once. With a and b before and a, b and c after, the
// result is c; if d was added as well, there is no telling which is meant and the result is none.
std::optional<QString> newApiToken(const QSet<QString> &before, const QList<ApiKeyRecord> &after)
{
    const QSet<QString> added = apiTokens(after) - before;
    if (added.size() != 1)
        return std::nullopt;
    return *added.begin();
}

BackupRecord BackupRecord::fromJson(const json &json)
{
    BackupRecord r;
    if (!json.is_object())
        return r;
    r.path = maintenanceFirstText(json, {"Path", "BackupPath", "FilePath", "Name"});
    r.date = firstDate(json, {"DateCreated", "Created", "Date", "DateModified"});
    // The first non-null key ends the search even if it holds no number, in which case the size
    // stays 0. A fraction is cut towards zero, so 1536.9 becomes 1536.
    for (const char *key : {"Size", "FileSize", "Length"}) {
        const nlohmann::json *value = jsonread::find(json, key);
        if (!value || value->is_null())
            continue;
        if (value->is_number_integer())
            r.size = value->get<qint64>();
        else if (value->is_number() && std::isfinite(value->get<double>()))
            r.size = qint64(std::trunc(value->get<double>()));
        break;
    }
    return r;
}

// Backslashes are turned into slashes on a copy, so the stored path keeps the form the server
// sent. "C:\backups\a.zip" gives "a.zip", and a path ending in a slash gives an empty name.
QString BackupRecord::name() const
{
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    const qsizetype last = slashed.lastIndexOf(u'/');
    return last < 0 ? slashed : slashed.mid(last + 1);
}

QList<BackupRecord> sortedBackups(QList<BackupRecord> backups)
{
    // Two undated records compare as equal in both directions, which the sort requires of its
    // comparison; the stable sort then leaves them in their given order.
    std::stable_sort(backups.begin(), backups.end(), [](const BackupRecord &a, const BackupRecord &b) {
        if (a.date && b.date)
            return *a.date > *b.date;
        return a.date.has_value() && !b.date.has_value();
    });
    return backups;
}

// Rethrowing is how the type behind an exception_ptr is found. A null failure, an HTTP failure
// without a status and any other exception all give false.
bool backupsUnavailable(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        const std::optional<int> status = e.statusCode();
        return status && (*status == 404 || *status == 405 || *status == 501);
    } catch (...) {
        return false; // any other failure is described as it is
    }
}

QString backupFailureText(std::exception_ptr failure, const AppLocalizations &tr)
{
    return backupsUnavailable(failure) ? tr.adminBackupsNotAvailable() : describeError(failure, tr);
}

std::exception_ptr writeLogCopy(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit. The chain stops
    // at the first failing step, so after a short write commit is not reached and an existing file
    // at the path stays untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return nullptr;
    const std::errc cause = file.error() == QFileDevice::PermissionsError ? std::errc::permission_denied
                          : file.error() == QFileDevice::ResourceError  ? std::errc::no_space_on_device
                                                                        : std::errc::io_error;
    return std::make_exception_ptr(
        std::system_error(std::make_error_code(cause), "saving a log copy: " + file.errorString().toStdString()));
}

// Files with equal dates keep their given order in either direction, because the sort is stable
// and both comparisons are strict.
QList<LogFileInfo> sortedLogFiles(QList<LogFileInfo> files, bool newestFirst)
{
    std::stable_sort(files.begin(), files.end(), [newestFirst](const LogFileInfo &a, const LogFileInfo &b) {
        return newestFirst ? a.dateModified > b.dateModified : a.dateModified < b.dateModified;
    });
    return files;
}

QString logFileAge(const QDateTime &modified, const QDateTime &now, const AppLocalizations &tr)
{
    // Each unit is cut down, not rounded: 239 minutes show as 3 hours, and 6 days 23 hours as 6
    // days. From 7 full days on the date is shown. A time later than `now` gives a negative count
    // and so reads as just now.
    const qint64 minutes = modified.secsTo(now) / 60;
    if (minutes < 1)
        return tr.adminLogsJustNow();
    if (minutes < 60)
        return tr.adminLogsMinutesAgo(int(minutes));
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return tr.adminLogsHoursAgo(int(hours));
    const qint64 days = hours / 24;
    if (days > 6)
        return adminShortDateTime(modified);
    return tr.adminLogsDaysAgo(int(days));
}

QString logSaveFileName(const QString &fileName)
{
    const QString trimmed = fileName.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("log.txt");
    // The lower-case copy serves only the tests, so the name keeps its own case: "Server.TXT"
    // comes back unchanged.
    const QString lower = trimmed.toLower();
    if (lower.endsWith(QLatin1String(".txt")))
        return trimmed;
    if (lower.endsWith(QLatin1String(".log")))
        return trimmed.left(trimmed.size() - 4) + QStringLiteral(".txt");
    return trimmed + QStringLiteral(".txt");
}

// One pass records offsets, not pointers, so the spans stay right when the object is copied or
// moved. "a\r\nb" gives spans {0,1} and {3,1}; a text ending in a line feed gets an empty last
// line, and an empty text has one empty line.
LogText::LogText(QString text) : m_text(std::move(text))
{
    const QChar *data = m_text.constData();
    const qsizetype size = m_text.size();
    // A guess of 80 characters a line, to save reallocations; a wrong guess costs only time or
    // memory.
    m_lines.reserve(size_t(size / 80 + 1));
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != u'\n')
            continue;
        // The i > start test keeps the look back inside the current line, and so from reading
        // before the text when it begins with a line feed.
        const qsizetype end = (i > start && data[i - 1] == u'\r') ? i - 1 : i;
        m_lines.push_back({start, end - start});
        start = i + 1;
    }
    // The text after the last line end is a line too, as a split would give.
    m_lines.push_back({start, size - start});
}

// An index out of range gives an empty view, the same as an empty line does. The view refers to
// this object's text and must not outlive it.
QStringView LogText::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const Span &s = m_lines[size_t(index)];
    return QStringView(m_text).mid(s.start, s.length);
}

// Returns ascending line indexes to pass to line(), not copies of the text. A line must meet both
// conditions; level "ERR" is looked for as "[ERR]", so the bare letters in a message don't count.
std::vector<qsizetype> LogText::filter(const QString &query, const QString &level) const
{
    const QString needle = query.trimmed();
    const QString tag = level.isEmpty() ? QString() : u'[' + level + u']';
    std::vector<qsizetype> out;
    out.reserve(m_lines.size());
    for (qsizetype i = 0; i < lineCount(); ++i) {
        const QStringView l = line(i);
        if (!needle.isEmpty() && !l.contains(needle, Qt::CaseInsensitive))
            continue;
        if (!tag.isEmpty() && !l.contains(tag, Qt::CaseInsensitive))
            continue;
        out.push_back(i);
    }
    return out;
}

// The tag may stand anywhere in the line, and the order of the tests decides between several: a
// line holding both "[INF]" and "[ERR]" is an error.
LogLineTone logLineTone(QStringView line)
{
    if (line.contains(u"[ERR]", Qt::CaseInsensitive))
        return LogLineTone::error;
    if (line.contains(u"[WRN]", Qt::CaseInsensitive))
        return LogLineTone::warning;
    if (line.contains(u"[INF]", Qt::CaseInsensitive))
        return LogLineTone::info;
    if (line.contains(u"[DBG]", Qt::CaseInsensitive))
        return LogLineTone::debug;
    return LogLineTone::plain;
}

// Matches always sit at odd positions, so a caller can tell them by index. "xab" with query "x"
// gives "", "x", "ab": the empty plain part is kept to hold that order. The early return for an
// empty needle also keeps the loop from matching forever without moving on.
QStringList logLineParts(QStringView line, const QString &query)
{
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return {line.toString()};
    QStringList parts;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        parts << line.mid(from, at - from).toString() << line.mid(at, needle.size()).toString();
        from = at + needle.size();
    }
    parts << line.mid(from).toString();
    return parts;
}

} // namespace tarvo
