/*
 * Converts the JSON of a media server's administration calls into model objects, and a few models
 * back into JSON. Every fromJson first insists on a JSON object and then reads field by field,
 * mostly replacing absent values with defaults, while certain dates and numbers throw FormatError
 * when they are unusable. The helpers at the top treat null like a missing key and, for storage
 * reports, accept names in both "CacheFolder" and "cacheFolder" style. mergeEdits stands apart and
 * lays changed settings over stored ones.
 */
#include "server_core/models/admin.h"

#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/models/syncplay.h"

#include <cmath>

namespace tarvo {

namespace {

using nlohmann::json;

// Returns a pointer into the object itself, so it is valid only while that object lives and is not
// changed. An explicit null gives nullptr, just like a missing key.
const json *present(const json &object, const std::string &key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::string lowerFirst(const char *key)
{
    std::string s(key);
    // "ProgramDataPath" becomes "programDataPath". The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    if (!s.empty())
        s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// A JSON number truncated toward zero; FormatError for another kind.
std::optional<qint64> number(const json &object, const std::string &key)
{
    // Absent and null yield nullopt, which lets callers try another spelling of the key; a value
    // of the wrong kind throws instead of being skipped.
    const json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw FormatError("\"" + key + "\" is not a number");
    if (const auto n = jsonread::truncatedNumber(v))
        return n;
    throw FormatError("\"" + key + "\" is out of range");
}

std::optional<QDateTime> lenientDate(const std::optional<QString> &text)
{
    // Missing or unreadable text yields nullopt without an exception. The result is in UTC.
    if (auto ms = SyncPlayUtils::tryParseISOToMs(text))
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return std::nullopt;
}

QDateTime strictDate(const json &object, const char *key)
{
    // Missing and unparsable dates throw separate messages, so the error tells which of the two
    // happened.
    const auto text = jsonread::text(object, key);
    if (!text)
        throw FormatError(std::string("\"") + key + "\" is missing");
    if (auto date = lenientDate(text))
        return *date;
    throw FormatError(std::string("\"") + key + "\" is not a date");
}

// A non-empty (after trimming) text taken as it is, or nothing.
std::optional<QString> usableText(const json *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value->get<std::string>());
    // Trimming serves the blank test only; the text that is returned keeps its outer spaces.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// The path stored under a key: a plain text, or an object's "Path" (a
// lower-camel-case key's object may also use "path").
std::optional<QString> pathUnder(const json &object, const std::string &key, bool allowLowerPath)
{
    const json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // A blank string is neither usable text nor an object, so it ends as nullopt and the caller
    // can go on to its next source.
    if (auto text = usableText(v))
        return text;
    if (v->is_object()) {
        const json *path = present(*v, "Path");
        // The lower-case name is tried only if "Path" is missing or null. A "Path" that is present
        // but blank does not fall back to "path".
        if (!path && allowLowerPath)
            path = present(*v, "path");
        return usableText(path);
    }
    return std::nullopt;
}

QString pathText(const json &object, const char *key)
{
    // The name as given wins over its lower-camel-case form. An empty QString means neither held a
    // usable path.
    if (auto p = pathUnder(object, key, false))
        return *p;
    if (auto p = pathUnder(object, lowerFirst(key), true))
        return *p;
    return {};
}

std::optional<FolderStorageInfo> folder(const json &object, const char *key)
{
    auto it = object.find(key);
    // A value that is not an object is passed over, not rejected; a plain string under a folder
    // key is picked up later by storagePath. Errors inside a folder object, such as a non-numeric
    // size, do propagate.
    if (it != object.end() && it->is_object())
        return FolderStorageInfo::fromJson(*it);
    it = object.find(lowerFirst(key));
    if (it != object.end() && it->is_object())
        return FolderStorageInfo::fromJson(*it);
    return std::nullopt;
}

// Finds a path in three steps: the dedicated path key, the folder record already parsed, and last
// the raw folder key. With {"CacheFolder": "/var/cache"} there is no record, because the value is
// a string, so the last step returns "/var/cache".
QString storagePath(const json &object, const char *pathKey, const std::optional<FolderStorageInfo> &folderRecord,
                    const char *folderKey)
{
    const QString direct = pathText(object, pathKey);
    if (!direct.isEmpty())
        return direct;
    // Once a record exists its path is final, even when it is empty.
    if (folderRecord)
        return folderRecord->path;
    return pathText(object, folderKey);
}

} // namespace

// ---- storage ----

double FolderStorageInfo::usageFraction() const
{
    // Both sizes are converted before adding, so the sum is not an integer sum that could
    // overflow. Used 30 and free 70 give 0.3; two zeros give 0.0 instead of a division by zero.
    const double total = double(usedSpace) + double(freeSpace);
    return total <= 0 ? 0.0 : double(usedSpace) / total;
}

FolderStorageInfo FolderStorageInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "storage folder");
    FolderStorageInfo f;
    // The type is written in full because the parameter named json hides the alias.
    const nlohmann::json *path = present(json, "Path");
    if (!path)
        path = present(json, "path");
    f.path = path ? jsonread::textForm(*path) : QString();
    auto free = number(json, "FreeSpace");
    // The test is for an absent value, not for zero: a reported "FreeSpace" of 0 is kept and the
    // second spelling is not consulted.
    if (!free)
        free = number(json, "freeSpace");
    auto used = number(json, "UsedSpace");
    if (!used)
        used = number(json, "usedSpace");
    f.freeSpace = free.value_or(0);
    f.usedSpace = used.value_or(0);
    return f;
}

StorageInfo StorageInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "storage report");
    StorageInfo s;
    // The folder records must be filled before the paths below, since storagePath takes them as
    // its second source. The image cache and web folders have no separate path field.
    s.programDataFolder = folder(json, "ProgramDataFolder");
    s.imageCacheFolder = folder(json, "ImageCacheFolder");
    s.cacheFolder = folder(json, "CacheFolder");
    s.logFolder = folder(json, "LogFolder");
    s.internalMetadataFolder = folder(json, "InternalMetadataFolder");
    s.transcodingTempFolder = folder(json, "TranscodingTempFolder");
    s.webFolder = folder(json, "WebFolder");
    s.programDataPath = storagePath(json, "ProgramDataPath", s.programDataFolder, "ProgramDataFolder");
    s.cachePath = storagePath(json, "CachePath", s.cacheFolder, "CacheFolder");
    s.logPath = storagePath(json, "LogPath", s.logFolder, "LogFolder");
    s.internalMetadataPath = storagePath(json, "InternalMetadataPath", s.internalMetadataFolder, "InternalMetadataFolder");
    s.transcodingTempPath = storagePath(json, "TranscodingTempPath", s.transcodingTempFolder, "TranscodingTempFolder");
    return s;
}

// ---- activity and logs ----

ActivityLogEntry ActivityLogEntry::fromJson(const json &json)
{
    jsonread::requireObject(json, "activity entry");
    ActivityLogEntry e;
    const nlohmann::json *id = present(json, "Id");
    // The id goes through textForm instead of the text reader used for the other strings; a
    // missing or null id becomes an empty string.
    e.id = id ? jsonread::textForm(*id) : QString();
    e.name = jsonread::text(json, "Name").value_or(QString());
    e.overview = jsonread::text(json, "Overview");
    e.shortOverview = jsonread::text(json, "ShortOverview");
    e.type = jsonread::text(json, "Type").value_or(QString());
    // The one field without a default: an entry with no readable date throws.
    e.date = strictDate(json, "Date");
    e.severity = jsonread::text(json, "Severity").value_or(QStringLiteral("Information"));
    jsonread::text(json, "UserId");
    return e;
}

ActivityLogResult ActivityLogResult::fromJson(const json &json)
{
    jsonread::requireObject(json, "activity log");
    ActivityLogResult r;
    if (const auto *items = jsonread::list(json, "Items")) {
        // Nothing is caught here, so a single bad entry makes the whole result fail.
        for (const auto &item : *items)
            r.items << ActivityLogEntry::fromJson(item);
    }
    // Taken from the server's own field and not from the number of items read; it is 0 when the
    // field is absent, even if entries were listed.
    r.totalRecordCount = jsonread::integer(json, "TotalRecordCount").value_or(0);
    return r;
}

LogFileInfo LogFileInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "log file");
    LogFileInfo f;
    f.name = jsonread::text(json, "Name").value_or(QString());
    f.size = jsonread::integer(json, "Size").value_or(0);
    f.dateModified = strictDate(json, "DateModified");
    // The creation date is not stored, yet a log file whose "DateCreated" is missing or unreadable
    // is still refused by this call.
    strictDate(json, "DateCreated");
    return f;
}

// ---- libraries ----

VirtualFolderInfo VirtualFolderInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "library");
    VirtualFolderInfo v;
    v.name = jsonread::text(json, "Name").value_or(QString());
    v.collectionType = jsonread::text(json, "CollectionType");
    // The first non-empty string wins, with "ItemId" ahead of "Id": {"ItemId": "", "Id": "7"}
    // gives "7". If neither qualifies, itemId keeps its default.
    for (const char *key : {"ItemId", "Id"}) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string() && !it->get<std::string>().empty()) {
            v.itemId = QString::fromStdString(it->get<std::string>());
            break;
        }
    }
    v.locations = jsonread::stringsOnly(json, "Locations");
    // The options are copied whole as JSON, so settings this model knows nothing about are
    // retained.
    if (const auto *options = jsonread::object(json, "LibraryOptions"))
        v.libraryOptions = *options;
    return v;
}

QString metadataRefreshModeServerName(MetadataRefreshMode mode)
{
    // Indexed by the enum's numeric value, so the names must stay in the enumerators' order, and a
    // new enumerator needs its entry here or the lookup reads past the end.
    static const char *const names[] = {"None", "ValidationOnly", "Default", "FullRefresh"};
    return QString::fromLatin1(names[int(mode)]);
}

// ---- plugins ----

RepositoryInfo RepositoryInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "repository");
    RepositoryInfo r;
    r.name = jsonread::text(json, "Name").value_or(QString());
    r.url = jsonread::text(json, "Url").value_or(QString());
    // A repository that does not state the flag counts as enabled, unlike the plugin flags further
    // down, which default to false.
    r.enabled = jsonread::optTruth(json, "Enabled").value_or(true);
    return r;
}

nlohmann::ordered_json RepositoryInfo::toJson() const
{
    // The ordered type keeps the keys in the order written here; plain nlohmann::json would sort
    // them by name.
    return nlohmann::ordered_json{{"Name", name.toStdString()}, {"Url", url.toStdString()}, {"Enabled", enabled}};
}

VersionInfo VersionInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "package version");
    VersionInfo v;
    // Package and version records use lower-camel-case keys, unlike the capitalized ones in
    // repositories and plugins, and no second spelling is tried.
    v.version = jsonread::text(json, "version").value_or(QString());
    v.changelog = jsonread::text(json, "changelog");
    v.timestamp = jsonread::text(json, "timestamp");
    v.repositoryName = jsonread::text(json, "repositoryName").value_or(QString());
    v.repositoryUrl = jsonread::text(json, "repositoryUrl").value_or(QString());
    jsonread::text(json, "targetAbi");
    jsonread::text(json, "sourceUrl");
    jsonread::text(json, "checksum");
    return v;
}

PackageInfo PackageInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "package");
    PackageInfo p;
    p.name = jsonread::text(json, "name").value_or(QString());
    p.description = jsonread::text(json, "description").value_or(QString());
    p.overview = jsonread::text(json, "overview").value_or(QString());
    p.owner = jsonread::text(json, "owner").value_or(QString());
    p.category = jsonread::text(json, "category").value_or(QString());
    p.guid = jsonread::text(json, "guid").value_or(QString());
    if (const auto *versions = jsonread::list(json, "versions")) {
        // As with activity entries, a version that throws ends the parsing of the entire package.
        for (const auto &v : *versions)
            p.versions << VersionInfo::fromJson(v);
    }
    p.imageUrl = jsonread::text(json, "imageUrl");
    return p;
}

// Matches are exact and case-sensitive. A missing status and a text not in the table both come out
// as active.
PluginStatus parsePluginStatus(const std::optional<QString> &text)
{
    if (!text)
        return PluginStatus::active;
    // Both spellings, "Superseded" and "Superceded", lead to the same status.
    static const std::pair<const char *, PluginStatus> names[] = {
        {"Active", PluginStatus::active},           {"Restart", PluginStatus::restart},
        {"Disabled", PluginStatus::disabled},       {"NotSupported", PluginStatus::notSupported},
        {"Malfunctioned", PluginStatus::malfunctioned}, {"Superseded", PluginStatus::superseded},
        {"Superceded", PluginStatus::superseded},   {"Deleted", PluginStatus::deleted},
    };
    for (const auto &[name, status] : names) {
        if (*text == QLatin1String(name))
            return status;
    }
    return PluginStatus::active;
}

PluginInfo PluginInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "plugin");
    PluginInfo p;
    p.name = jsonread::text(json, "Name").value_or(QString());
    const nlohmann::json *version = present(json, "Version");
    p.version = version ? jsonread::textForm(*version) : QString();
    p.description = jsonread::text(json, "Description").value_or(QString());
    p.id = jsonread::text(json, "Id").value_or(QString());
    // Absent flags count as false, so a plugin is offered as removable only when the server says
    // so.
    p.canUninstall = jsonread::optTruth(json, "CanUninstall").value_or(false);
    p.hasImage = jsonread::optTruth(json, "HasImage").value_or(false);
    p.status = parsePluginStatus(jsonread::text(json, "Status"));
    jsonread::text(json, "ConfigurationFileName");
    return p;
}

// ---- devices ----

DeviceInfoDto DeviceInfoDto::fromJson(const json &json)
{
    jsonread::requireObject(json, "device");
    DeviceInfoDto d;
    d.id = jsonread::text(json, "Id").value_or(QString());
    d.name = jsonread::text(json, "Name");
    d.customName = jsonread::text(json, "CustomName");
    d.appName = jsonread::text(json, "AppName");
    d.appVersion = jsonread::text(json, "AppVersion");
    d.lastUserName = jsonread::text(json, "LastUserName");
    // Read leniently, unlike the dates of log files and activity entries: a device without a
    // readable last activity is still accepted and simply has no date.
    d.dateLastActivity = lenientDate(jsonread::text(json, "DateLastActivity"));
    jsonread::text(json, "LastUserId");
    jsonread::text(json, "IconUrl");
    return d;
}

nlohmann::ordered_json DeviceOptionsDto::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The key is written in either case: an unset name is sent as an explicit null, not left out.
    out["CustomName"] = customName ? nlohmann::ordered_json(customName->toStdString()) : nlohmann::ordered_json(nullptr);
    return out;
}

// ---- edits ----

nlohmann::json mergeEdits(const nlohmann::json &stored, const nlohmann::json &edits, const QStringList &keepWhenEmpty)
{
    // Works on a copy, so neither argument is changed. Stored data that is not an object is
    // replaced by an empty object, and the edits then build the result alone.
    nlohmann::json out = stored.is_object() ? stored : nlohmann::json::object();
    if (!edits.is_object())
        return out;
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        // A null edit means no change; this function cannot be used to clear or remove a key.
        if (it->is_null())
            continue;
        const QString key = QString::fromStdString(it.key());
        // An empty string for a listed key leaves the stored value alone. With "Pw" listed, stored
        // {"Pw": "a", "N": "b"} and edits {"Pw": "", "N": ""} give {"Pw": "a", "N": ""}. If the
        // key is not stored yet, the empty string is written.
        if (keepWhenEmpty.contains(key) && it->is_string() && it->get_ref<const std::string &>().empty()
            && out.contains(it.key()))
            continue;
        // The merge is shallow: a nested object or array in the edits replaces the stored one
        // completely, so callers must pass such values whole.
        out[it.key()] = *it;
    }
    return out;
}

} // namespace tarvo
