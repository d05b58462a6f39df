#pragma once

#include "fakes/fake_media_server.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

namespace tarvo::test {

struct FakeAdminOptions {
    // Backups served where servers before 10.11 had them ("/System/Backups...")
    // instead of under "/Backup".
    bool legacyBackupRoutes = false;
};

// The administration, SyncPlay and clock routes of a Jellyfin server, added to
// a FakeMediaServer: server and named configurations, activity, storage, logs,
// localisation lists, paths, API keys, users with full policies, libraries,
// item metadata, tasks, plugins, devices, backups, live TV set-up, SyncPlay
// groups and "/GetUtcTime". Stores behave like the server's: a posted policy,
// configuration, library options object, tuner or listing provider replaces
// the stored one whole (keys left out are lost), and a policy without its
// required provider ids, or with null for one of its
// whole numbers, is refused with 400. Administration routes need an
// administrator's token.
class FakeAdminServer {
public:
    explicit FakeAdminServer(FakeMediaServer &server, FakeAdminOptions options = {});

    nlohmann::json &serverConfiguration() { return m_serverConfiguration; }
    // Named configurations by lower-case key ("livetv", "encoding").
    nlohmann::json &namedConfiguration(const QString &key);
    nlohmann::json &users() { return m_users; }
    nlohmann::json *user(const QString &id);
    // The name of the user who sent the request (the one without a sign-in
    // where the server asks for none), as the administration keeps it or,
    // for a user it does not list, as the server does; empty for none.
    QString userNameOf(const FakeRequest &request);
    nlohmann::json &libraries() { return m_libraries; }
    // Lists every media library of the server (its collection folders but
    // live TV and the playlists) as the libraries, in place of the two
    // it starts with.
    void listServerLibraries();
    nlohmann::json &apiKeys() { return m_apiKeys; }
    nlohmann::json &plugins() { return m_plugins; }
    nlohmann::json &repositories() { return m_repositories; }
    // The plugin catalogue ("/Packages") and the web interface's plugin
    // configuration pages ("/web/ConfigurationPages").
    nlohmann::json &packages() { return m_packages; }
    nlohmann::json &configurationPages() { return m_configurationPages; }
    nlohmann::json &devices() { return m_devices; }
    nlohmann::json &backups() { return m_backups; }
    nlohmann::json &syncPlayGroups() { return m_groups; }
    nlohmann::json &tasks() { return m_tasks; }
    // The server's log files by name, their text as served ("log_20240501.log"
    // is the one being written; "log_20240430.log" has a line of each level).
    QMap<QString, QByteArray> &logs() { return m_logs; }
    // Remote images by image type ("Backdrop": [...]); a type not listed
    // answers one poster of TheMovieDb.
    nlohmann::json &remoteImages() { return m_remoteImages; }
    // The answer of every remote search when set (null: one candidate named
    // as the search).
    nlohmann::json &remoteSearchAnswer() { return m_searchAnswer; }
    // The companion plugin's write-access report ("/Velkora/Libraries/CheckWriteAccess").
    nlohmann::json &writeAccessReport() { return m_writeAccess; }
    // Items whose metadata was posted, by id.
    nlohmann::json &editedItems() { return m_editedItems; }
    // The last splash screen received (decoded), and its content type.
    const QByteArray &splashscreen() const { return m_splash; }
    const QByteArray &splashscreenType() const { return m_splashType; }
    // SyncPlay requests in arrival order: path and body.
    const QList<std::pair<QString, nlohmann::json>> &syncPlayLog() const { return m_syncPlayLog; }
    bool restartRequested() const { return m_restart; }
    // The activity log's entries, newest first; while null, five entries of
    // the demo user dated now. "hasUserId" keeps the entries with a "UserId"
    // (true) or those without one (false).
    nlohmann::json &activityLog() { return m_activity; }
    // The storage answer names no folder's path (each folder's "Path" blank).
    void setStoragePathsBlank(bool blank) { m_storagePathsBlank = blank; }

    // The server's clock ("/GetUtcTime"): skewMs ahead of this machine's (a
    // negative skew is behind), and the answer reaching the client after a
    // one-way delay each way, so the client's estimate of the offset is off by
    // half their difference.
    void setClock(qint64 skewMs, int toServerMs = 0, int fromServerMs = 0)
    {
        m_clockSkewMs = skewMs;
        m_toServerMs = toServerMs;
        m_fromServerMs = fromServerMs;
    }
    // Other one-way delays for the client of that device (the DeviceId of
    // its authorization header).
    void setClockDelaysFor(const QString &deviceId, int toServerMs, int fromServerMs)
    {
        m_deviceClockDelays[deviceId] = {toServerMs, fromServerMs};
    }
    // Now on the server's clock, in milliseconds since the epoch.
    qint64 serverNowMs() const;

    // The route templates this fake adds, for checks against the API description.
    const QList<std::pair<QByteArray, QString>> &routes() const { return m_routes; }

private:
    void install();
    void route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler, bool adminOnly = true);
    nlohmann::json userDto(const nlohmann::json &user) const;

    FakeMediaServer &m_server;
    FakeAdminOptions m_options;
    nlohmann::json m_serverConfiguration;
    nlohmann::json m_named = nlohmann::json::object();
    nlohmann::json m_users = nlohmann::json::array();
    nlohmann::json m_libraries = nlohmann::json::array();
    nlohmann::json m_apiKeys = nlohmann::json::array();
    nlohmann::json m_plugins = nlohmann::json::array();
    nlohmann::json m_repositories = nlohmann::json::array();
    nlohmann::json m_packages = nlohmann::json::array();
    nlohmann::json m_configurationPages = nlohmann::json::array();
    nlohmann::json m_devices = nlohmann::json::array();
    nlohmann::json m_backups = nlohmann::json::array();
    nlohmann::json m_tasks = nlohmann::json::array();
    QMap<QString, QByteArray> m_logs;
    nlohmann::json m_groups = nlohmann::json::array();
    nlohmann::json m_editedItems = nlohmann::json::object();
    nlohmann::json m_remoteImages = nlohmann::json::object();
    nlohmann::json m_writeAccess = nlohmann::json::array();
    nlohmann::json m_searchAnswer;
    QByteArray m_splash;
    QByteArray m_splashType;
    QList<std::pair<QString, nlohmann::json>> m_syncPlayLog;
    bool m_restart = false;
    bool m_storagePathsBlank = false;
    nlohmann::json m_activity;
    qint64 m_clockSkewMs = 0;
    int m_toServerMs = 0;
    int m_fromServerMs = 0;
    QHash<QString, std::pair<int, int>> m_deviceClockDelays;
    QList<std::pair<QByteArray, QString>> m_routes;
};

} // namespace tarvo::test
