/*
 * Handles server-wide administration over HTTP: configuration, activity log, storage, log files,
 * splash screen, the server's file system and API keys. A method builds one request for one fixed
 * path and returns the helper's task directly, so nothing here retries on another route. Calls
 * without an answer go through api::fetchVoid; the others go through admin::fetchRead with a
 * reader that checks the parsed body and converts it. The methods keep no state between calls and
 * share only m_http within their class.
 */
#include "api/admin_requests.h"
#include "api/jellyfin_admin_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/models/admin.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// These two wrappers give the fromJson calls the plain function form that is passed to
// admin::fetchRead as a reader.
ActivityLogResult readActivity(const json &body) { return ActivityLogResult::fromJson(body); }
StorageInfo readStorage(const json &body) { return StorageInfo::fromJson(body); }

// One entry that LogFileInfo::fromJson refuses by throwing fails the whole list; entries are not
// skipped.
QList<LogFileInfo> readLogFiles(const json &body)
{
    jsonread::requireArray(body, "log files");
    QList<LogFileInfo> out;
    for (const auto &entry : body)
        out << LogFileInfo::fromJson(entry);
    return out;
}

QString readText(const json &body)
{
    // Tested first so that a wrong type ends in a FormatError; get<std::string>() on a non-string
    // would throw nlohmann's own type error instead.
    if (!body.is_string())
        throw FormatError("The answer is not a text");
    return QString::fromStdString(body.get<std::string>());
}

// Both null and "" mean that there is no value. So null gives nullopt, "" gives nullopt, "/media"
// gives that text, and a number still fails with the FormatError of readText().
std::optional<QString> readOptionalText(const json &body)
{
    if (body.is_null())
        return std::nullopt;
    const QString text = readText(body);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// {"Items": ...} whatever the answer's shape.
json readApiKeys(const json &body)
{
    // An object is taken to have the wrapped shape already and is returned unchecked.
    if (body.is_object())
        return body;
    json out = json::object();
    // A bare array [1] becomes {"Items": [1]}; null or a plain value becomes {"Items": []}, so a
    // caller sees an empty list and no error.
    out["Items"] = body.is_array() ? body : json::array();
    return out;
}

// Sends the bytes as base64 text under the content type of the original data, not one that names
// the encoding. The body grows by a third: 300000 bytes become 400000 characters.
RequestOptions base64Upload(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    RequestOptions options = api::request("POST", path);
    options.setTextBody(bytes.toBase64(), contentType);
    return options;
}

} // namespace

// ---- system ----

QCoro::Task<json> JellyfinAdminSystemApi::getServerConfiguration()
{
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/System/Configuration")), admin::objectAnswer);
}

// Posts the configuration exactly as given. Nothing is merged with the server's current values
// here, so a caller who changes one setting should start from the object that
// getServerConfiguration() returned.
QCoro::Task<void> JellyfinAdminSystemApi::updateServerConfiguration(json configuration)
{
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/System/Configuration"), configuration));
}

QCoro::Task<json> JellyfinAdminSystemApi::getNamedConfiguration(QString name)
{
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/System/Configuration/") + api::segment(name)),
                                  admin::objectAnswer);
}

QCoro::Task<void> JellyfinAdminSystemApi::updateNamedConfiguration(QString name, json body)
{
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/System/Configuration/") + api::segment(name), body));
}

QCoro::Task<ActivityLogResult> JellyfinAdminSystemApi::getActivityLog(qint64 limit, std::optional<qint64> startIndex,
                                                                      std::optional<bool> hasUserId)
{
    QueryParams query;
    // startIndex and hasUserId are optional, and an empty hasUserId is a third state beside true
    // and false. The limit is a plain number and is added in every case.
    api::addIf(query, QStringLiteral("startIndex"), startIndex);
    query.add(QStringLiteral("limit"), limit);
    api::addIf(query, QStringLiteral("hasUserId"), hasUserId);
    return admin::fetchRead<ActivityLogResult>(
        m_http, api::request("GET", QStringLiteral("/System/ActivityLog/Entries"), query), readActivity);
}

QCoro::Task<StorageInfo> JellyfinAdminSystemApi::getStorageInfo()
{
    return admin::fetchRead<StorageInfo>(m_http, api::request("GET", QStringLiteral("/System/Info/Storage")), readStorage);
}

QCoro::Task<QList<LogFileInfo>> JellyfinAdminSystemApi::getLogFiles()
{
    return admin::fetchRead<QList<LogFileInfo>>(m_http, api::request("GET", QStringLiteral("/System/Logs")), readLogFiles);
}

QCoro::Task<QString> JellyfinAdminSystemApi::getLogFileContent(QString name)
{
    // A server's log grows past the ordinary answer limit within days.
    RequestOptions request = api::request("GET", QStringLiteral("/System/Logs/Log"), QueryParams().add(QStringLiteral("name"), name));
    // Raises the limit for this one request; the other reads in these classes leave maxBodyBytes
    // as api::request() set it.
    request.maxBodyBytes = kBytesBodyLimit;
    return admin::fetchRead<QString>(m_http, std::move(request), readText);
}

// Shared by the six getters below, whose answers are all read by the same list reader. They pass a
// temporary as path; that works because this is no coroutine and the request is built before the
// function returns.
QCoro::Task<QList<json>> JellyfinAdminSystemApi::localizationList(const QString &path)
{
    return admin::fetchRead<QList<json>>(m_http, api::request("GET", path), admin::strictObjectList);
}

QCoro::Task<QList<json>> JellyfinAdminSystemApi::getCountries() { return localizationList(QStringLiteral("/Localization/Countries")); }
QCoro::Task<QList<json>> JellyfinAdminSystemApi::getCultures() { return localizationList(QStringLiteral("/Localization/Cultures")); }
QCoro::Task<QList<json>> JellyfinAdminSystemApi::getParentalRatings() { return localizationList(QStringLiteral("/Localization/ParentalRatings")); }
QCoro::Task<QList<json>> JellyfinAdminSystemApi::getLocalizationOptions() { return localizationList(QStringLiteral("/Localization/Options")); }
// Not localization routes, but the answer is read in the same way, so these two use the same
// helper.
QCoro::Task<QList<json>> JellyfinAdminSystemApi::getAuthProviders() { return localizationList(QStringLiteral("/Auth/Providers")); }
QCoro::Task<QList<json>> JellyfinAdminSystemApi::getPasswordResetProviders() { return localizationList(QStringLiteral("/Auth/PasswordResetProviders")); }

QCoro::Task<json> JellyfinAdminSystemApi::getItemCounts()
{
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/Items/Counts")), admin::objectAnswer);
}

QCoro::Task<void> JellyfinAdminSystemApi::restartServer()
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/System/Restart")));
}

QCoro::Task<void> JellyfinAdminSystemApi::shutdownServer()
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/System/Shutdown")));
}

// Expects the raw image bytes. The base64 step happens in base64Upload(), so bytes encoded
// beforehand would be encoded twice.
QCoro::Task<void> JellyfinAdminSystemApi::uploadSplashscreen(QByteArray imageBytes, QByteArray contentType)
{
    return api::fetchVoid(m_http, base64Upload(QStringLiteral("/Branding/Splashscreen"), imageBytes, contentType));
}

QCoro::Task<void> JellyfinAdminSystemApi::deleteSplashscreen()
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Branding/Splashscreen")));
}

// ---- environment ----

QCoro::Task<QList<json>> JellyfinAdminEnvironmentApi::getDrives()
{
    return admin::fetchRead<QList<json>>(m_http, api::request("GET", QStringLiteral("/Environment/Drives")),
                                         admin::strictObjectList);
}

QCoro::Task<QList<json>> JellyfinAdminEnvironmentApi::getDirectoryContents(QString path, bool includeFiles,
                                                                           bool includeDirectories)
{
    QueryParams query;
    query.add(QStringLiteral("path"), path);
    // Both flags are sent whatever their value, so false reaches the server explicitly and its own
    // defaults do not come into play.
    query.add(QStringLiteral("includeFiles"), includeFiles);
    query.add(QStringLiteral("includeDirectories"), includeDirectories);
    return admin::fetchRead<QList<json>>(m_http, api::request("GET", QStringLiteral("/Environment/DirectoryContents"), query),
                                         admin::strictObjectList);
}

// A null or empty answer gives nullopt, so the caller can test for a missing parent without
// comparing texts.
QCoro::Task<std::optional<QString>> JellyfinAdminEnvironmentApi::getParentPath(QString path)
{
    return admin::fetchRead<std::optional<QString>>(
        m_http, api::request("GET", QStringLiteral("/Environment/ParentPath"), QueryParams().add(QStringLiteral("path"), path)),
        readOptionalText);
}

QCoro::Task<void> JellyfinAdminEnvironmentApi::validatePath(QString path)
{
    ordered_json body = ordered_json::object();
    // Fixed to false, so the call does not ask the server to test whether the path is writable.
    // The verdict comes through the task alone: it completes, or it fails with the error.
    body["ValidateWritable"] = false;
    body["Path"] = path.toStdString();
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Environment/ValidatePath"), body));
}

// ---- API keys ----

QCoro::Task<json> JellyfinAdminApiKeysApi::getApiKeys()
{
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/Auth/Keys")), readApiKeys);
}

// The task carries no value, so the new key is not handed back here; a caller who needs it has to
// read the list again with getApiKeys().
QCoro::Task<void> JellyfinAdminApiKeysApi::createApiKey(QString applicationName)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Auth/Keys"),
                                               QueryParams().add(QStringLiteral("app"), applicationName)));
}

QCoro::Task<void> JellyfinAdminApiKeysApi::revokeApiKey(QString key)
{
    // The request log masks the key in this path.
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Auth/Keys/") + api::segment(key)));
}

} // namespace tarvo
