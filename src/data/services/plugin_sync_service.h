#pragma once

// The companion plugin on the signed-in server: whether it is installed with
// settings sync on and what it offers (its request-service proxy, the rating
// and movie-database integrations, recommendations, messages), and the
// settings synchronisation itself: the push of the local settings one second
// after the last change, the apply of the server's settings in one batch, the
// live settings stream with its events, the run after every sign-in, the
// request service switched on through the plugin and the plugin's themes.
// Process-wide; the session resets it on every switch. The plugin never
// raises to its callers: every failure reads as "not there" or none.

#include "data/models/aggregated_item.h"
#include "data/services/synced_fields.h"
#include "server_core/device_info.h"
#include "preference/preference_enum_types.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PluginHttp;
class SeerrPreferences;
class SeerrRepository;
class ServerMessagesService;
class SettingsStreamConnection;
class ThemeRegistry;
class Timer;
class UserPreferences;

// A request-service notice the plugin sent (its settings stream or the server's socket).
struct SeerrNotificationEvent {
    QString title;
    QString body;
    QString route; // an in-app route, empty when none
    std::optional<QString> requestId;
    bool isRequest = false;

    bool operator==(const SeerrNotificationEvent &) const = default;
};

class PluginSyncService : public QObject {
    Q_OBJECT
public:
    // available: the plugin answered and allows settings sync; unavailable: it
    // answered that it is not installed or sync is off; unknown: no usable answer.
    enum class Availability { available, unavailable, unknown };

    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        // The request-service settings' own switch of the signed-in user; absent: left alone.
        std::function<void(bool)> setUserSeerrEnabled;
        // The request-service settings of the signed-in user; absent: none.
        std::function<std::shared_ptr<SeerrPreferences>()> seerrPreferences;
        // The request-service repository of the session, made when asked.
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerrRepository;
        // The signed-in server's client, for the automatic push.
        std::function<std::shared_ptr<MediaServerClient>()> currentClient;
        // The administrator messages; absent: not refreshed.
        std::function<std::shared_ptr<ServerMessagesService>()> messages;
        // The theme registry the plugin's themes join, and the themes folder
        // ("themes" under the offline root, made when missing); absent: no themes.
        std::shared_ptr<ThemeRegistry> themes;
        std::function<QCoro::Task<QString>()> themesFolder;
        // Told the sanitised navigation-bar position after an apply, after the next frame.
        std::function<void(pref::NavbarPosition)> publishNavbarPosition;
        // The self-signed certificate the user confirmed for the session's server.
        std::function<QByteArray()> certificatePin;
        // The fixed texts the plugin knows this client by.
        QString clientId = QStringLiteral("tarvotv-desktop");
    };

    static constexpr std::chrono::seconds kConnectTimeout{8};
    static constexpr std::chrono::seconds kReceiveTimeout{30};
    static constexpr std::chrono::milliseconds kPushDebounce{1000};
    static constexpr std::chrono::seconds kSyncRetryDelay{5};
    static constexpr int kMaxSyncRetries = 3;
    static constexpr std::chrono::seconds kStreamLimit{75};
    static constexpr qsizetype kMaxStreamLine = 1 << 20;

    explicit PluginSyncService(Collaborators collaborators, QObject *parent = nullptr);
    ~PluginSyncService() override;

    bool pluginAvailable() const { return m_pluginAvailable; }
    // The server answered that there is no plugin to sync with: its ping
    // route is missing, or the plugin is not installed or has sync off.
    bool pluginAbsent() const { return m_pluginAbsent; }
    std::optional<QString> pluginVersion() const { return m_pluginVersion; }
    bool pluginSeerrEnabled() const { return m_pluginSeerrEnabled; }
    bool mdblistAvailable() const { return m_mdblistAvailable; }
    bool tmdbAvailable() const { return m_tmdbAvailable; }
    bool recommendationsSupported() const { return m_recommendationsSupported; }
    // The plugin is there, offers its request-service proxy, and the user's
    // own request-service switch is on.
    bool seerrAvailable() const;
    // The request service's name: the display name the plugin gave for it
    // (kept in the request-service settings), "Seerr" where it gave none.
    QString seerrLabel() const;

    // "global", "desktop", "mobile" or "tv".
    static bool isProfileName(const QString &name);
    // The profile of this device: tv, mobile on a phone-sized window, else desktop.
    static QString deviceProfileName();
    QString selectedCustomizationProfile() const;
    void setSelectedCustomizationProfile(const QString &name);
    // The server id trimmed, else the base URL lower-cased with every run of
    // characters outside a-z and 0-9 turned into one "_".
    static QString serverSyncKey(const QString &baseUrl, const std::optional<QString> &serverId = std::nullopt);
    // The name of a server's plugin-theme folder: its sync key made safe as a name.
    static QString themeFolderName(const QString &baseUrl, const std::optional<QString> &serverId);
    // The signed-in server's plugin-theme folder (by the session's server
    // id), made when missing; empty without a server or a themes folder.
    QCoro::Task<QString> currentThemeFolder(std::optional<QString> serverId);

    // Asks the plugin again (its ping, then its request-service settings);
    // the state is cleared first and listeners hear once, at the end.
    QCoro::Task<Availability> refreshAvailability(std::shared_ptr<MediaServerClient> client);
    // Forgets everything known of the plugin; with notify the user's
    // request-service switches go off and listeners hear of it.
    void resetState(bool notify = true, bool stopStream = true);

    // ---- settings push and apply ----
    // Sends the local settings to the selected profile; unchanged settings
    // are sent again only with force.
    QCoro::Task<void> pushSettings(std::shared_ptr<MediaServerClient> client, bool force = false);
    // What became of a push: its failure, none when it was sent or there was
    // nothing to send.
    struct PushOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<PushOutcome> pushSettingsForProfile(std::shared_ptr<MediaServerClient> client, QString profile,
                                                    bool force = false);
    // The settings object of a push, keys in table order, then the composites.
    nlohmann::ordered_json buildProfileFromLocal() const;
    // The server's settings of a profile, or none.
    QCoro::Task<std::optional<nlohmann::ordered_json>> fetchResolvedProfile(std::shared_ptr<MediaServerClient> client,
                                                                            QString profile);
    // Writes the server's settings in one batch of notifications, without
    // pushing them back.
    QCoro::Task<void> applyServerSettings(std::shared_ptr<MediaServerClient> client, QString profile,
                                          nlohmann::ordered_json settings);
    // Pulls a profile's settings from the plugin and applies them.
    QCoro::Task<bool> pullSettingsForProfile(std::shared_ptr<MediaServerClient> client, QString profile);
    // Deletes a profile's settings on the server ("global": all of them),
    // puts the local settings back to their defaults and pulls the profile
    // again; false, changing nothing, when the plugin, the sync switch, the
    // profile name or the token is missing or the server refused.
    QCoro::Task<bool> resetProfileToDefaults(std::shared_ptr<MediaServerClient> client, QString profile);
    // Every setting the plugin syncs (and the home and media-bar composites)
    // back to its default in one notification, pushing nothing.
    QCoro::Task<void> restoreLocalDefaults();
    bool isApplyingServerSettings() const { return m_applying > 0; }
    // The text last pushed or applied under "<server key>/<profile>".
    std::optional<QString> pushedSnapshot(const QString &key) const;

    // ---- sign-in ----
    // Brings the local settings in line with the server's after a sign-in;
    // never raises.
    QCoro::Task<void> syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId);
    bool isSyncInitializedForServer(const QString &baseUrl, const QString &serverId) const;
    bool signInSyncRunning() const { return m_signInRuns > 0; }

    // ---- request service ----
    // Signs the user in to the request service through the plugin; true only
    // when this call brought its session up.
    QCoro::Task<bool> configureSeerr(std::shared_ptr<MediaServerClient> client, std::optional<QString> password,
                                     QString userName);

    // ---- request-service notifications ----
    // Sends the user's request-service notification choices to the plugin;
    // failures are logged and dropped.
    QCoro::Task<void> pushNotificationPrefs(std::shared_ptr<MediaServerClient> client);
    // Registers a push token of this device with the plugin; true once it
    // accepted it. No push service runs on the desktop, so nothing calls it here.
    QCoro::Task<bool> registerPushDevice(std::shared_ptr<MediaServerClient> client, QString deviceId, QString platform,
                                         QString token);

    // ---- events ----
    // An event of the plugin that came through the server's socket; never raises.
    QCoro::Task<void> handleServerEvent(std::shared_ptr<MediaServerClient> client, nlohmann::json event);
    bool settingsStreamOpen() const;

    // The plugin's seasonal row for a country: its answer object, or none
    // without a token, for any other answer and on failure.
    QCoro::Task<std::optional<Json>> fetchSeasonalRow(std::shared_ptr<MediaServerClient> client,
                                                      std::optional<QString> country);

    // A key looked up as written, else with its first letter in upper case.
    static const Json *readValue(const Json &object, const char *key);
    static const nlohmann::ordered_json *readValue(const nlohmann::ordered_json &object, const char *key);

    // Stops timers and the stream; later calls send nothing.
    void dispose();

signals:
    // Any of the values above may have changed.
    void changed();
    void seerrNotification(const tarvo::SeerrNotificationEvent &event);

private:
    void clearAnswers();
    void setLocalSeerrEnabled(bool enabled);
    std::shared_ptr<PluginHttp> http(const MediaServerClient &client) const;
    void onPreferencesChanged();
    void afterTimer(std::function<void()> step);
    void pushWhenProfileRead();
    QString snapshotKey(const std::shared_ptr<MediaServerClient> &client, const QString &profile) const;
    QCoro::Task<void> applyUnbatched(nlohmann::ordered_json settings);
    // Runs the writes in one batch of notifications under the guard that
    // keeps them from being pushed back; a failure is passed on after it.
    QCoro::Task<void> writeUnpushed(std::function<QCoro::Task<void>()> writes);
    QCoro::Task<void> enableSeerrOnceSignedIn(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<void> runSignInSync(std::shared_ptr<MediaServerClient> client, QString serverId);
    void scheduleSyncRetry(std::shared_ptr<MediaServerClient> client, QString serverId);
    QCoro::Task<void> dispatchServerEvent(std::shared_ptr<MediaServerClient> client, nlohmann::ordered_json event);
    // The settings of the object that changed here since the last push or
    // apply (not sent yet, so newer than what another device's event
    // brings) are put back to the local values; their keys, none without a
    // snapshot.
    QStringList keepUnsentLocalChanges(const std::shared_ptr<MediaServerClient> &client,
                                       nlohmann::ordered_json &settings) const;
    QCoro::Task<QString> themeCacheFolder(std::shared_ptr<MediaServerClient> client, std::optional<QString> serverId);
    QCoro::Task<QString> hydrateCachedThemes(std::shared_ptr<MediaServerClient> client, std::optional<QString> serverId);
    QCoro::Task<void> refreshCustomThemes(std::shared_ptr<MediaServerClient> client, std::optional<QString> serverId);
    void clearMissingCustomThemeSelection();
    QCoro::Task<void> dispatchSwallowing(std::shared_ptr<MediaServerClient> client, nlohmann::ordered_json event);

    // The settings stream.
    void startSettingsStream(std::shared_ptr<MediaServerClient> client);
    void stopSettingsStream();
    void scheduleStreamReconnect(std::shared_ptr<MediaServerClient> client);
    void onStreamLine(std::shared_ptr<MediaServerClient> client, QString line);

    Collaborators m_c;
    mutable std::shared_ptr<PluginHttp> m_http;
    QByteArray m_httpPin;
    DeviceInfo m_httpDevice; // who m_http says the client is
    bool m_pluginAvailable = false;
    bool m_pluginAbsent = false;
    std::optional<QString> m_pluginVersion;
    bool m_pluginSeerrEnabled = false;
    bool m_mdblistAvailable = false;
    bool m_tmdbAvailable = false;
    bool m_recommendationsSupported = false;
    std::optional<QString> m_selectedProfile;
    std::optional<QString> m_currentServerId;
    int m_syncRetryCount = 0;
    std::unique_ptr<Timer> m_syncRetryTimer;
    std::unique_ptr<Timer> m_pushDebounce;
    QMap<QString, QString> m_pushedSnapshots;
    // Overlapping applies each hold the guard; preference changes are pushed
    // only when none is writing.
    int m_applying = 0;
    int m_signInRuns = 0;
    // Only the last refresh started may write its answer.
    FlowGeneration m_refreshes;
    // The settings stream: the open connection, its reconnect state.
    std::shared_ptr<SettingsStreamConnection> m_stream;
    bool m_streamReconnectPending = false;
    int m_streamReconnectAttempts = 0;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::SeerrNotificationEvent)
