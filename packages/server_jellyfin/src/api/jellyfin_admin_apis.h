/*
 * Declares the classes that carry out the administration interfaces over one shared HTTP client. A
 * caller works through the abstract base and awaits the returned task; the result is a typed
 * record, raw JSON or nothing, and a task without a value can report failure only by an exception.
 * Public methods take their arguments by value, so a task need not rely on the caller's variables
 * staying alive. The classes do not call one another and need no order of calls between them.
 */
#pragma once

#include "server_core/api/admin_api_keys_api.h"
#include "server_core/api/admin_backup_api.h"
#include "server_core/api/admin_devices_api.h"
#include "server_core/api/admin_environment_api.h"
#include "server_core/api/admin_items_api.h"
#include "server_core/api/admin_library_api.h"
#include "server_core/api/admin_live_tv_api.h"
#include "server_core/api/admin_plugins_api.h"
#include "server_core/api/admin_system_api.h"
#include "server_core/api/admin_tasks_api.h"
#include "server_core/api/admin_users_api.h"

#include <memory>

namespace tarvo {

// A forward declaration is enough here, because shared_ptr members and parameters accept an
// incomplete type. Code that calls the client has to include its full header.
class HttpClient;

// The administration bindings of a Jellyfin server. Each holds the client's
// transport only and keeps nothing between calls. Ids go into paths as they
// are, except where a route takes names or keys (percent-encoded).

class JellyfinAdminSystemApi : public AdminSystemApi {
public:
    // Takes shared ownership: giving the same pointer to several bindings makes them use one
    // client, which lives at least as long as the last of them.
    explicit JellyfinAdminSystemApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getServerConfiguration() override;
    QCoro::Task<void> updateServerConfiguration(nlohmann::json configuration) override;
    QCoro::Task<nlohmann::json> getNamedConfiguration(QString name) override;
    QCoro::Task<void> updateNamedConfiguration(QString name, nlohmann::json body) override;
    // hasUserId has three states: unset, true and false, and unset must not be folded into false.
    // No default arguments are declared here, and since C++ picks defaults by the static type of
    // the call, a call made directly on this class passes all three arguments.
    QCoro::Task<ActivityLogResult> getActivityLog(qint64 limit, std::optional<qint64> startIndex,
                                                  std::optional<bool> hasUserId) override;
    QCoro::Task<StorageInfo> getStorageInfo() override;
    QCoro::Task<QList<LogFileInfo>> getLogFiles() override;
    QCoro::Task<QString> getLogFileContent(QString name) override;
    QCoro::Task<QList<nlohmann::json>> getCountries() override;
    QCoro::Task<QList<nlohmann::json>> getCultures() override;
    QCoro::Task<QList<nlohmann::json>> getParentalRatings() override;
    QCoro::Task<QList<nlohmann::json>> getLocalizationOptions() override;
    QCoro::Task<QList<nlohmann::json>> getAuthProviders() override;
    QCoro::Task<QList<nlohmann::json>> getPasswordResetProviders() override;
    QCoro::Task<nlohmann::json> getItemCounts() override;
    QCoro::Task<void> restartServer() override;
    QCoro::Task<void> shutdownServer() override;
    QCoro::Task<void> uploadSplashscreen(QByteArray imageBytes, QByteArray contentType) override;
    QCoro::Task<void> deleteSplashscreen() override;

private:
    // The path is a reference, unlike the arguments of the public methods. A coroutine keeps just
    // the reference, so a body that reads it after its first suspension needs a string that is
    // still alive then.
    QCoro::Task<QList<nlohmann::json>> localizationList(const QString &path);
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminEnvironmentApi : public AdminEnvironmentApi {
public:
    explicit JellyfinAdminEnvironmentApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<nlohmann::json>> getDrives() override;
    QCoro::Task<QList<nlohmann::json>> getDirectoryContents(QString path, bool includeFiles, bool includeDirectories) override;
    // The optional keeps an absent result apart from an empty string, so test it before use.
    QCoro::Task<std::optional<QString>> getParentPath(QString path) override;
    // There is no value to inspect: any complaint can reach the caller only as an exception from
    // the awaited task.
    QCoro::Task<void> validatePath(QString path) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminApiKeysApi : public AdminApiKeysApi {
public:
    explicit JellyfinAdminApiKeysApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getApiKeys() override;
    // The task does not carry the new key, so a caller that needs it has to read the list through
    // getApiKeys.
    QCoro::Task<void> createApiKey(QString applicationName) override;
    QCoro::Task<void> revokeApiKey(QString key) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminUsersApi : public AdminUsersApi {
public:
    explicit JellyfinAdminUsersApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<ServerUser>> getUsers() override;
    QCoro::Task<ServerUser> getUserById(QString userId) override;
    // An unset password and an empty one are different values of newPassword; keep them apart when
    // passing one on.
    QCoro::Task<void> updateUserPassword(QString userId, std::optional<QString> newPassword, bool resetPassword) override;
    QCoro::Task<ServerUser> createUser(QString name, std::optional<QString> password) override;
    QCoro::Task<void> updateUser(QString userId, nlohmann::json user) override;
    QCoro::Task<void> updateUserPolicy(QString userId, nlohmann::json policy) override;
    QCoro::Task<void> deleteUser(QString userId) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

// Its methods are plain functions, not coroutines: the request is complete before the task is
// returned, and the task then owns what it sends.
class JellyfinAdminLibraryApi : public AdminLibraryApi {
public:
    explicit JellyfinAdminLibraryApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    // An answer that is not an array raises FormatError instead of giving an empty list.
    QCoro::Task<QList<VirtualFolderInfo>> getVirtualFolders() override;
    // An empty content type counts as unset and is not sent. The answer must be a JSON object,
    // else FormatError.
    QCoro::Task<nlohmann::json> getAvailableLibraryOptions(std::optional<QString> libraryContentType) override;
    // Pass the bare options: the method wraps them together with the library id, so an object that
    // is already wrapped would be nested twice.
    QCoro::Task<void> updateLibraryOptions(QString libraryId, nlohmann::json options) override;
    // There is no refresh flag as in removeMediaPath and none is sent; a caller that wants a
    // refresh asks for it with refreshLibrary.
    QCoro::Task<void> addMediaPath(QString name, QString path) override;
    QCoro::Task<void> removeMediaPath(QString name, QString path, bool refreshLibrary) override;
    QCoro::Task<void> refreshLibrary() override;
    // Unset paths and an empty list have the same effect: the folder is requested without any path
    // information.
    QCoro::Task<void> addVirtualFolder(QString name, std::optional<QString> collectionType,
                                       std::optional<QStringList> paths, bool refreshLibrary) override;
    QCoro::Task<void> removeVirtualFolder(QString name, bool refreshLibrary) override;
    QCoro::Task<void> renameVirtualFolder(QString name, QString newName, bool refreshLibrary) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

// Deleting and uploading an image send one direct request. The other calls go through the fallback
// run, where an answer of 404, 405 or 501 leads to the next path or method and the last such
// failure is raised when none is left.
class JellyfinAdminItemsApi : public AdminItemsApi {
public:
    // Message of the StateError raised by a fallback run without attempts. The methods here pass
    // at least one path and one method, so after a failed run the caller sees the HTTP failure and
    // not this text.
    static constexpr const char *kNoEndpoint = "No admin item endpoint responded";

    explicit JellyfinAdminItemsApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<void> refreshItem(QString itemId, std::optional<bool> recursive, std::optional<bool> replaceAllMetadata,
                                  std::optional<bool> replaceAllImages, MetadataRefreshMode metadataRefreshMode,
                                  MetadataRefreshMode imageRefreshMode) override;
    // An answer that is not an object becomes {}, so a caller cannot tell it from an empty editor
    // description.
    QCoro::Task<nlohmann::json> getMetadataEditor(QString itemId) override;
    // The result has the keys Images, Providers and TotalRecordCount whatever the server answered,
    // the first two as arrays, so a caller may read them without testing for presence.
    QCoro::Task<nlohmann::json> getRemoteImages(QString itemId, ImageType imageType, std::optional<qint64> startIndex,
                                                std::optional<qint64> limit, std::optional<QString> providerName,
                                                std::optional<bool> includeAllLanguages) override;
    QCoro::Task<void> updateContentType(QString itemId, QString contentType) override;
    QCoro::Task<void> updateItem(QString itemId, nlohmann::json item) override;
    // The query goes out as given. The result holds just the entries that are objects, so it can
    // be shorter than the server's list, and an unexpected answer form gives an empty list.
    QCoro::Task<QList<nlohmann::json>> searchRemote(QString itemType, nlohmann::json searchQuery) override;
    QCoro::Task<void> applyRemoteSearchResult(QString itemId, nlohmann::json searchResult, bool replaceAllImages) override;
    QCoro::Task<void> downloadRemoteImage(QString itemId, ImageType imageType, QString imageUrl) override;
    QCoro::Task<void> deleteItemImage(QString itemId, ImageType imageType, std::optional<qint64> imageIndex) override;
    // imageBytes are the raw bytes of the image; the method does the base64 encoding, so encoded
    // data passed in would be encoded twice.
    QCoro::Task<void> uploadItemImage(QString itemId, QByteArray imageBytes, QByteArray contentType,
                                      ImageType imageType) override;

    // The server's form of a remote-search item type ("musicalbum" gives "MusicAlbum").
    static QString remoteSearchType(const QString &itemType);

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminTasksApi : public AdminTasksApi {
public:
    explicit JellyfinAdminTasksApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<nlohmann::json>> getTasks() override;
    QCoro::Task<nlohmann::json> getTask(QString taskId) override;
    QCoro::Task<void> startTask(QString taskId) override;
    QCoro::Task<void> stopTask(QString taskId) override;
    QCoro::Task<void> updateTaskTriggers(QString taskId, QList<nlohmann::json> triggers) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminPluginsApi : public AdminPluginsApi {
public:
    explicit JellyfinAdminPluginsApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<RepositoryInfo>> getRepositories() override;
    QCoro::Task<void> setRepositories(QList<RepositoryInfo> repositories) override;
    QCoro::Task<QList<PackageInfo>> getAvailablePackages() override;
    QCoro::Task<QList<PluginInfo>> getInstalledPlugins() override;
    QCoro::Task<void> installPackage(QString name, QString assemblyGuid, QString version,
                                     std::optional<QString> repositoryUrl) override;
    QCoro::Task<void> enablePlugin(QString pluginId, QString version) override;
    QCoro::Task<void> disablePlugin(QString pluginId, QString version) override;
    QCoro::Task<void> uninstallPlugin(QString pluginId, QString version) override;
    QCoro::Task<QList<ConfigurationPageInfo>> getConfigurationPages() override;

private:
    // Only the method name is copied. The other three are references, which a coroutine body may
    // use after a suspension only while the caller's strings still exist.
    QCoro::Task<void> versionRequest(QByteArray method, const QString &pluginId, const QString &version,
                                     const QString &action);
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminDevicesApi : public AdminDevicesApi {
public:
    explicit JellyfinAdminDevicesApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<DeviceInfoDto>> getDevices() override;
    QCoro::Task<void> deleteDevice(QString deviceId) override;
    QCoro::Task<void> updateDeviceOptions(QString deviceId, DeviceOptionsDto options) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminBackupApi : public AdminBackupApi {
public:
    static constexpr const char *kNoEndpoint = "No backup endpoint responded";

    explicit JellyfinAdminBackupApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<QList<nlohmann::json>> getBackups() override;
    QCoro::Task<nlohmann::json> createBackup(nlohmann::json options) override;
    QCoro::Task<void> restoreBackup(QString archiveFileName) override;
    QCoro::Task<nlohmann::json> getBackupManifest(QString archivePath) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinAdminLiveTvApi : public AdminLiveTvApi {
public:
    static constexpr const char *kNoEndpoint = "No live TV endpoint responded";

    explicit JellyfinAdminLiveTvApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getLiveTvConfiguration() override;
    QCoro::Task<void> updateLiveTvConfiguration(nlohmann::json configuration) override;
    QCoro::Task<QList<nlohmann::json>> getTunerHostTypes() override;
    QCoro::Task<QList<nlohmann::json>> discoverTuners() override;
    QCoro::Task<nlohmann::json> addTunerHost(nlohmann::json tunerHost) override;
    QCoro::Task<void> removeTunerHost(QString tunerHostId) override;
    QCoro::Task<void> resetTuner(QString tunerId) override;
    QCoro::Task<nlohmann::json> addListingProvider(nlohmann::json provider, bool validateLogin,
                                                   bool validateListings) override;
    QCoro::Task<void> removeListingProvider(QString providerId) override;
    QCoro::Task<QList<nlohmann::json>> getSchedulesDirectCountries() override;
    QCoro::Task<QList<nlohmann::json>> getListingProviderLineups(QString country, QString location,
                                                                 QString providerId) override;
    QCoro::Task<void> setChannelMappings(nlohmann::json mappings) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
