#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

// Records of the administration bindings. Readers follow one rule: a key that
// is absent or null takes the stated default; a value of the wrong JSON type
// raises FormatError (FolderStorageInfo, StorageInfo and the tolerant list
// readers excepted, as noted).

// One storage folder of the server's storage report.
struct FolderStorageInfo {
    QString path;
    qint64 freeSpace = 0;
    qint64 usedSpace = 0;

    // usedSpace / (usedSpace + freeSpace); 0 when that sum is 0 or less.
    double usageFraction() const;
    // PascalCase keys, each falling back to its lower-camel-case form.
    static FolderStorageInfo fromJson(const nlohmann::json &json);
};

// The server's storage report. Paths are never null (empty when unknown).
struct StorageInfo {
    std::optional<FolderStorageInfo> programDataFolder;
    std::optional<FolderStorageInfo> imageCacheFolder;
    std::optional<FolderStorageInfo> cacheFolder;
    std::optional<FolderStorageInfo> logFolder;
    std::optional<FolderStorageInfo> internalMetadataFolder;
    std::optional<FolderStorageInfo> transcodingTempFolder;
    std::optional<FolderStorageInfo> webFolder;
    QString programDataPath;
    QString cachePath;
    QString logPath;
    QString internalMetadataPath;
    QString transcodingTempPath;

    static StorageInfo fromJson(const nlohmann::json &json);
};

struct ActivityLogEntry {
    QString id;
    QString name;
    std::optional<QString> overview;
    std::optional<QString> shortOverview;
    QString type;
    QDateTime date; // UTC; a missing or malformed "Date" fails the read
    QString severity = QStringLiteral("Information");

    static ActivityLogEntry fromJson(const nlohmann::json &json);
};

struct ActivityLogResult {
    QList<ActivityLogEntry> items;
    qint64 totalRecordCount = 0;

    static ActivityLogResult fromJson(const nlohmann::json &json);
};

// One server log file; "Name" is what the content request takes.
struct LogFileInfo {
    QString name;
    qint64 size = 0;
    QDateTime dateModified;

    static LogFileInfo fromJson(const nlohmann::json &json);
};

// One library (virtual folder).
struct VirtualFolderInfo {
    QString name;
    std::optional<QString> collectionType;
    QString itemId; // "ItemId", else "Id", else empty
    QStringList locations;
    // The library's options exactly as the server sent them; edit a copy and
    // send it back whole so that keys this client does not know survive.
    std::optional<nlohmann::json> libraryOptions;

    static VirtualFolderInfo fromJson(const nlohmann::json &json);
};

enum class MetadataRefreshMode { noRefresh, validationOnly, defaultRefresh, fullRefresh };
QString metadataRefreshModeServerName(MetadataRefreshMode mode); // "None", "ValidationOnly", "Default", "FullRefresh"

// A plugin repository.
struct RepositoryInfo {
    QString name;
    QString url;
    bool enabled = true;

    static RepositoryInfo fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const RepositoryInfo &) const = default;
};

// One published version of a catalogue package.
struct VersionInfo {
    QString version;
    std::optional<QString> changelog;
    std::optional<QString> timestamp; // not parsed
    QString repositoryName;
    QString repositoryUrl;

    static VersionInfo fromJson(const nlohmann::json &json);
};

// A package of the plugin catalogue (lower-camel-case keys as the server sends them).
struct PackageInfo {
    QString name;
    QString description;
    QString overview;
    QString owner;
    QString category;
    QString guid;
    QList<VersionInfo> versions;
    std::optional<QString> imageUrl;

    static PackageInfo fromJson(const nlohmann::json &json);
};

enum class PluginStatus { active, restart, disabled, notSupported, malfunctioned, superseded, deleted };
// Exact names; "Superceded" is accepted too; anything else (and none) is active.
PluginStatus parsePluginStatus(const std::optional<QString> &text);

// An installed plugin.
struct PluginInfo {
    QString name;
    QString version; // a number is taken in its text form
    QString description;
    QString id;
    bool canUninstall = false;
    bool hasImage = false;
    PluginStatus status = PluginStatus::active;

    static PluginInfo fromJson(const nlohmann::json &json);
};

// A device that has signed in to the server.
struct DeviceInfoDto {
    QString id;
    std::optional<QString> name;
    std::optional<QString> customName;
    std::optional<QString> appName;
    std::optional<QString> appVersion;
    std::optional<QString> lastUserName;
    std::optional<QDateTime> dateLastActivity; // a text that is not a date reads as none

    static DeviceInfoDto fromJson(const nlohmann::json &json);
};

// A device's options; a null name clears the custom name on the server.
struct DeviceOptionsDto {
    std::optional<QString> customName;

    nlohmann::ordered_json toJson() const;
};

// Read-modify-write of server objects (configurations, policies, live TV
// tuners and listing providers): a copy of the stored object in which every
// key of the edits replaces the stored value. A null edit leaves the stored
// value as it is, and so does an empty text under one of keepWhenEmpty (a
// password field left blank keeps the stored password). Every key the edits
// do not name goes back exactly as the server sent it.
nlohmann::json mergeEdits(const nlohmann::json &stored, const nlohmann::json &edits,
                          const QStringList &keepWhenEmpty = {});

} // namespace tarvo
