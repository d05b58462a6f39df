/*
 * Builds the services behind the settings panel by wrapping the app's services in small adapters.
 * Services tied to a session are held as SessionService handles and looked up with current() at
 * the time of a call, so a sign-in or sign-out needs no rebuilding. Several adapters pass their
 * collaborators by value to a static coroutine, so that the running task owns them and does not
 * lean on the adapter. Being signed out shows as null, false, a quiet no-op or a StateError,
 * depending on the method. settingsServices puts the adapters together and merges changes of user,
 * theme and achievements into one changed signal.
 */
#include "di/settings_screen_wiring.h"

#include "data/games/game_core_licenses.h"

#include "di/pending_services.h"

#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "data/home_sections/home_sections_source.h"
#include "data/home_sections/media_bar_sources.h"
#include "data/home_sections/row_toggles.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/artwork_timings.h"
#include "data/artwork/image_disk_cache.h"
#include "data/catalogue/server_ratings.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/downloads/server_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"
#include "auth/services/log_service.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/app_update_service.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "data/services/library_grouping.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/plugin_themes.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/seerr_preferences.h"
#include <async_support/clock.h>
#include <server_core/device_info.h>
#include <server_core/media_server_client.h>
#include <typed_preference_store/preference_store.h>
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "playback/games/core_option_probe.h"
#include "di/app_state_providers.h"
#include "platform/app_distribution.h"
#include "preference/user_preferences.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/services/service_registry.h"

#include <async_support/detached_task.h>
#include <design/app_theme_controller.h>
#include <design/theme_registry.h>
#include <design/theme_tokens.h>

#include <QClipboard>
#include <QCoroSignal>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>

#include <QPointer>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSettingsWiring, "tarvotv.settings.wiring")

QCoro::Task<std::optional<bool>> pingPlugin(std::shared_ptr<PluginSyncService> plugin,
                                            std::shared_ptr<MediaServerClient> client)
{
    // No client gives nullopt: the question could not be put at all. True and false are the
    // availability found by a fresh check, so callers have to keep the empty answer apart from
    // false.
    if (!client)
        co_return std::nullopt;
    // The refresh has to finish before pluginAvailable() is read, or the answer would be the one
    // left by an earlier check. Both parameters are taken by value, so plugin and client stay
    // alive while this is suspended.
    co_await plugin->refreshAvailability(client);
    co_return plugin->pluginAvailable();
}

// The signed-in user through the session repository and the app's state.
class SessionSettingsAccount : public SettingsAccount {
public:
    // The app's state object is not owned here. The QPointer turns null once that object is
    // destroyed, which isAdministrator() tests for.
    SessionSettingsAccount(std::shared_ptr<SessionRepository> sessions, QPointer<AppStateProviders> state,
                           std::shared_ptr<AuthenticationPreferences> authentication)
        : m_sessions(std::move(sessions)), m_state(std::move(state)), m_authentication(std::move(authentication))
    {
    }
    // An empty string stands for nobody being signed in.
    QString currentUserId() const override { return m_sessions->currentUserId().value_or(QString()); }
    // With the state object gone the answer is false, so administrator rights are not assumed
    // during shutdown.
    bool isAdministrator() const override { return m_state && m_state->isAdmin(); }
    bool activeUserIsAutoLoginTarget() const override { return m_sessions->activeUserIsAutoLoginTarget(); }
    std::optional<QString> autoLoginTargetName() const override { return m_sessions->autoLoginTargetDisplayName(); }
    QCoro::Task<void> applyAutoLogin(pref::UserSelectBehavior behavior) override
    {
        return m_sessions->applyAutoLoginForBehavior(behavior);
    }
    // The enum's value is the index into Traits::names, so the names must stay in the order of the
    // enum's values: value 1 gives names[1]. setServerSortBy reads the same table the other way
    // round.
    QString serverSortBy() const override
    {
        using Traits = EnumTraits<pref::UserSortBy>;
        return QString::fromLatin1(Traits::names[size_t(m_authentication->store().get(AuthenticationPreferences::sortBy))]);
    }
    QCoro::Task<void> setServerSortBy(QString value) override
    {
        using Traits = EnumTraits<pref::UserSortBy>;
        // The copy lives in the coroutine's frame, so the store can still be reached after a
        // suspension even if this object is gone by then.
        const std::shared_ptr<AuthenticationPreferences> authentication = m_authentication;
        // The position of the matching name becomes the enum value: a match at index 1 stores
        // UserSortBy(1). The comparison is exact, including case, and a text that matches no name
        // stores nothing and raises no error.
        for (size_t i = 0; i < Traits::names.size(); ++i) {
            if (value == QLatin1String(Traits::names[i]))
                co_await authentication->store().set(AuthenticationPreferences::sortBy, pref::UserSortBy(i));
        }
    }

private:
    std::shared_ptr<SessionRepository> m_sessions;
    QPointer<AppStateProviders> m_state;
    std::shared_ptr<AuthenticationPreferences> m_authentication;
};

// Answers which settings exist. Nothing is cached, so a change of theme or of the plugin's answer
// shows at the next question. The achievements service may be null and the tokens may be gone, and
// both then count as false; the game backend decision is a required lookup in settingsServices and
// is used without a null test.
class AppSettingsFeatures : public SettingsFeatures {
public:
    AppSettingsFeatures(QPointer<ThemeTokens> tokens, std::shared_ptr<games::GameBackendDecision> games,
                        std::shared_ptr<AchievementsService> achievements)
        : m_tokens(std::move(tokens)), m_games(std::move(games)), m_achievements(std::move(achievements))
    {
    }
    bool socialAvailable() const override { return m_achievements && m_achievements->socialAvailable(); }
    bool achievementsAvailable() const override { return m_achievements && m_achievements->available(); }
    bool glassTheme() const override { return m_tokens && m_tokens->isGlass(); }
    bool inAppUpdates() const override { return AppDistribution::supportsInAppUpdates(); }
    bool coreDownloads() const override { return m_games->supportsCoreDownloads(); }

private:
    QPointer<ThemeTokens> m_tokens;
    std::shared_ptr<games::GameBackendDecision> m_games;
    std::shared_ptr<AchievementsService> m_achievements;
};

// The achievements plugin's probe, and its poll when it answered.
QCoro::Task<void> probeAchievements(std::shared_ptr<AchievementsService> achievements,
                                    std::shared_ptr<AchievementsPoller> poller, std::shared_ptr<MediaServerClient> client)
{
    // Polling waits for the probe's answer and starts when it is true. Without a poller the probe
    // is still worth running, since it refreshes what the service reports as available.
    const bool available = co_await achievements->refreshAvailability(client);
    if (available && poller)
        poller->startPolling(client);
}

// The signed-in session's services as the registry holds them at each call.
class RegistrySettingsSession : public SettingsSession {
public:
    // The shared pointers are fixed when the panel's services are built. The SessionService
    // members are resolved at each call and can give null whenever nobody is signed in, so the
    // methods below either test the result or hand the null on to their caller.
    struct Parts {
        std::shared_ptr<PluginSyncService> plugin;
        SessionService<MediaServerClient> client;
        SessionService<SeerrPreferences> seerr;
        SessionService<HomeViewModel> home;
        SessionService<CustomExternalListsService> lists;
        SessionService<SeerrRepository> seerrRepository;
        SessionService<UserViewsRepository> userViews;
        SessionService<games::GameLibraryRegistry> gameLibraries;
        std::shared_ptr<AchievementsService> achievements; // none: nothing to ask
        std::shared_ptr<AchievementsPoller> poller;        // none: nothing polled
    };
    explicit RegistrySettingsSession(Parts parts) : m_parts(std::move(parts)) {}

    // Asks the plugin as long as it is not reported as available. Once it is, further calls do
    // nothing, so a poll that is already running is not started again from here.
    void refreshAchievements() override
    {
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        if (active && m_parts.achievements && !m_parts.achievements->available())
            runDetached(probeAchievements(m_parts.achievements, m_parts.poller, active), lcSettingsWiring, "asking the achievements plugin");
    }

    bool seerrEnabled() const override
    {
        // Missing preferences count as the request service being off.
        const std::shared_ptr<SeerrPreferences> preferences = m_parts.seerr.current();
        return preferences && preferences->enabled();
    }
    // The push runs detached, so the caller learns neither when it ends nor how;
    // pushSettingsForced is the counterpart that can be awaited. Nothing is sent while signed out
    // or while the plugin is not available.
    void pushPersonalizationSync() override
    {
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        if (active && m_parts.plugin->pluginAvailable())
            runDetached(m_parts.plugin->pushSettings(active), lcSettingsWiring, "pushing the settings");
    }
    QCoro::Task<bool> serverGroupsIntoCollections() override
    {
        return serverGroupsBothIntoCollections(m_parts.client.current());
    }
    void reloadHomeRows() override
    {
        // Without a home view model the request is dropped, not kept for a later session.
        if (const std::shared_ptr<HomeViewModel> rows = m_parts.home.current())
            runDetached(rows->load(false, true), lcSettingsWiring, "reloading home's rows");
    }
    QCoro::Task<std::optional<bool>> refreshPlugin() override
    {
        return pingPlugin(m_parts.plugin, m_parts.client.current());
    }
    // This getter and the two below hand on what the registry holds now. The result is null
    // between sessions, and a pointer kept across a sign-in would still belong to the earlier
    // session, so callers should ask again each time.
    std::shared_ptr<CustomExternalListsService> customLists() const override { return m_parts.lists.current(); }
    std::shared_ptr<SeerrRepository> seerrRepository() const override { return m_parts.seerrRepository.current(); }
    std::shared_ptr<SeerrPreferences> seerrPreferences() const override { return m_parts.seerr.current(); }
    // Asks for a source around the current client at each call and stores nothing here. A source
    // obtained earlier stays tied to the client it was made with. No client gives null;
    // mediaBarSources and studios follow the same pattern.
    std::shared_ptr<HomeSectionsSource> homeSectionsSource() const override
    {
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        return active ? home_sections::serverSource(active) : nullptr;
    }
    std::shared_ptr<MediaBarSourceCatalogue> mediaBarSources() const override
    {
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        return active ? media_bar_sources::serverCatalogue(active) : nullptr;
    }
    std::shared_ptr<StudioCatalogue> studios() const override
    {
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        return active ? tarvo::studios::serverCatalogue(active) : nullptr;
    }
    // The fixed name is used when there are no preferences to ask; otherwise the preferences
    // settle the label, including their own default.
    QString seerrLabel() const override
    {
        const std::shared_ptr<SeerrPreferences> preferences = m_parts.seerr.current();
        return preferences ? preferences->labelOrDefault() : QStringLiteral("Seerr");
    }
    std::shared_ptr<UserViewsRepository> userViews() const override { return m_parts.userViews.current(); }
    std::shared_ptr<MediaServerClient> activeClient() const override { return m_parts.client.current(); }
    std::shared_ptr<games::GameLibraryRegistry> gameLibraries() const override
    {
        // Both have to be there: without a client the answer is null even if the registry still
        // holds the game libraries.
        return m_parts.client.current() ? m_parts.gameLibraries.current() : nullptr;
    }
    QCoro::Task<void> pushSettingsForced() override
    {
        // The second argument, true, sets this call apart from the one in pushPersonalizationSync,
        // and the caller resumes when the push is over. While signed out, or without the plugin,
        // the task completes without sending and without an error.
        const std::shared_ptr<MediaServerClient> active = m_parts.client.current();
        if (active && m_parts.plugin->pluginAvailable())
            co_await m_parts.plugin->pushSettings(active, true);
    }

private:
    Parts m_parts;
};

// Both services are required lookups in settingsServices, so neither is tested for null.
class AppSettingsUpdates : public SettingsUpdates {
public:
    AppSettingsUpdates(std::shared_ptr<DeviceInfo> device, std::shared_ptr<AppUpdateService> updates)
        : m_device(std::move(device)), m_updates(std::move(updates))
    {
    }
    QString appVersion() const override { return m_device->version; }
    QCoro::Task<DesktopUpdateCheckResult> checkForUpdates() override { return m_updates->checkForUpdateNowDetailed(); }

private:
    std::shared_ptr<DeviceInfo> m_device;
    std::shared_ptr<AppUpdateService> m_updates;
};

// A theme by its id, or a custom theme ("" being the built-in one), through
// the theme controller; the applied one's id from the preferences.
class AppSettingsThemeChoice : public SettingsThemeChoice {
public:
    AppSettingsThemeChoice(std::shared_ptr<UserPreferences> preferences, QPointer<AppThemeController> controller)
        : m_preferences(std::move(preferences)), m_controller(std::move(controller))
    {
    }
    QString appliedThemeId() const override { return m_preferences->get(PreferenceDeclarations::customThemeId); }
    // This and applyCustomTheme share apply(), whose last argument picks the controller's method:
    // true for a theme by its id, false for a custom theme. The controller goes along by value, so
    // the task does not touch this object.
    QCoro::Task<void> applyThemeById(QString id) override { return apply(m_controller, std::move(id), true); }
    QCoro::Task<void> applyCustomTheme(QString id) override { return apply(m_controller, std::move(id), false); }
    void refreshFromPreferences() override
    {
        if (m_controller)
            m_controller->refreshFromPreferences();
    }

private:
    static QCoro::Task<void> apply(QPointer<AppThemeController> controller, QString id, bool byId)
    {
        // A controller that is already destroyed ends the task quietly and leaves the theme as it
        // is.
        if (!controller)
            co_return;
        if (byId)
            co_await controller->applyThemeById(std::move(id));
        else
            co_await controller->applyCustomTheme(std::move(id));
    }

    std::shared_ptr<UserPreferences> m_preferences;
    QPointer<AppThemeController> m_controller;
};

// The signed-in server's plugin-theme folder, named as the plugin sync names it.
class PluginSavedThemes : public SettingsSavedThemes {
public:
    PluginSavedThemes(std::shared_ptr<PluginSyncService> plugin, std::shared_ptr<SessionRepository> sessions)
        : m_plugin(std::move(plugin)), m_sessions(std::move(sessions))
    {
    }
    // The server's id is read at the time of the call, so the folder follows a change of server.
    QCoro::Task<QString> themeFolder() override { return m_plugin->currentThemeFolder(m_sessions->currentServerId()); }

private:
    std::shared_ptr<PluginSyncService> m_plugin;
    std::shared_ptr<SessionRepository> m_sessions;
};

// The emulator cores of this device through the games library's downloader.
class DeviceEmulatorCores : public SettingsEmulatorCores {
public:
    DeviceEmulatorCores(SessionService<games::CoreDownloadService> service,
                        std::shared_ptr<games::GameBackendDecision> decision, std::shared_ptr<UserPreferences> preferences)
        : m_service(std::move(service)), m_decision(std::move(decision)), m_preferences(std::move(preferences))
    {
    }
    // Worked out from the preferences without the download service, so this also answers when that
    // service is absent and download() would throw.
    QStringList installed() const override { return games::installedCoreIds(*m_preferences); }
    bool hasBuild(const QString &coreId) const override
    {
        // An empty address is how a core without a build for this device shows itself. True means
        // that an address could be formed for the core id.
        return !games::coreDownloadUrl(m_decision->buildServerBase(), coreId).isEmpty();
    }
    QCoro::Task<void> download(QString coreId, std::function<void(double)> progress, std::shared_ptr<bool> cancel) override
    {
        // service() is evaluated before the coroutine begins, so a missing service throws
        // StateError out of the call itself and not out of awaiting the task. A caller's try block
        // has to enclose the call too. The same holds for remove().
        return downloadWith(service(), std::move(coreId), std::move(progress), std::move(cancel));
    }
    QCoro::Task<void> remove(QString coreId) override { return removeWith(service(), std::move(coreId)); }

private:
    // Turns a null service into a StateError, so that downloadWith and removeWith can use their
    // pointer without testing it.
    std::shared_ptr<games::CoreDownloadService> service() const
    {
        std::shared_ptr<games::CoreDownloadService> current = m_service.current();
        if (!current)
            throw StateError("The emulator core downloads are not available.");
        return current;
    }
    // Static, with its arguments by value: the coroutine's frame holds the download service until
    // the download ends, even if the registry's entry changes or this adapter is destroyed in the
    // meantime.
    static QCoro::Task<void> downloadWith(std::shared_ptr<games::CoreDownloadService> service, QString coreId,
                                          std::function<void(double)> progress, std::shared_ptr<bool> cancel)
    {
        co_await service->download(std::move(coreId), std::move(progress), std::move(cancel));
    }
    static QCoro::Task<void> removeWith(std::shared_ptr<games::CoreDownloadService> service, QString coreId)
    {
        co_await service->remove(std::move(coreId));
    }

    SessionService<games::CoreDownloadService> m_service;
    std::shared_ptr<games::GameBackendDecision> m_decision;
    std::shared_ptr<UserPreferences> m_preferences;
};

// An installed core's options through a game host of their own, and the
// signed-in server's save store for their values.
class DeviceCoreOptions : public SettingsCoreOptions {
public:
    DeviceCoreOptions(std::shared_ptr<games::GameBackendDecision> decision, std::shared_ptr<games::GameStorage> storage,
                      std::shared_ptr<games::CoreOptionProbe> probe, SessionService<MediaServerClient> client)
        : m_decision(std::move(decision)), m_storage(std::move(storage)), m_probe(std::move(probe)),
          m_client(std::move(client))
    {
    }
    QCoro::Task<games::CheckedCoreFile> checkedCoreFile(QString coreId) const override
    {
        return m_decision->checkedCoreFile(std::move(coreId));
    }
    QCoro::Task<QList<games::GameCoreOption>> probe(QString corePath) override
    {
        // The system folder is read before the probe starts and travels as a plain value, so the
        // task needs neither m_storage nor this object later on.
        return probeWith(m_probe, std::move(corePath), m_storage->systemDir());
    }
    // Worth asking before readStored, store or reset, which throw StateError when this would say
    // false. The answer holds for the moment of the call, so a sign-out in between still makes
    // them throw.
    bool storesOnServer() const override { return m_client.current() != nullptr; }
    QCoro::Task<games::CoreOptions> readStored(QString coreId) override
    {
        return readWith(client(), std::move(coreId));
    }
    QCoro::Task<void> store(QString coreId, games::CoreOptions values) override
    {
        return storeWith(client(), std::move(coreId), std::move(values));
    }
    QCoro::Task<void> reset(QString coreId) override { return resetWith(client(), std::move(coreId)); }

private:
    // As with DeviceEmulatorCores::service(), the error leaves the calling method directly, before
    // a task exists.
    std::shared_ptr<MediaServerClient> client() const
    {
        std::shared_ptr<MediaServerClient> current = m_client.current();
        if (!current)
            throw StateError("Nobody is signed in.");
        return current;
    }
    // gamesApi() is reached through the client, so the client is a by-value parameter: the frame
    // keeps it alive while the request is under way, also across a sign-out. storeWith and
    // resetWith do the same.
    static QCoro::Task<games::CoreOptions> readWith(std::shared_ptr<MediaServerClient> client, QString coreId)
    {
        co_return co_await games::readCoreSettings(client->gamesApi(), std::move(coreId));
    }
    static QCoro::Task<void> storeWith(std::shared_ptr<MediaServerClient> client, QString coreId,
                                       games::CoreOptions values)
    {
        co_await games::writeCoreSettings(client->gamesApi(), std::move(coreId), std::move(values));
    }
    static QCoro::Task<void> resetWith(std::shared_ptr<MediaServerClient> client, QString coreId)
    {
        co_await games::resetCoreSettings(client->gamesApi(), std::move(coreId));
    }
    static QCoro::Task<QList<games::GameCoreOption>> probeWith(std::shared_ptr<games::CoreOptionProbe> probe,
                                                               QString corePath, QString systemDir)
    {
        co_return co_await probe->probe(std::move(corePath), std::move(systemDir));
    }

    std::shared_ptr<games::GameBackendDecision> m_decision;
    std::shared_ptr<games::GameStorage> m_storage;
    std::shared_ptr<games::CoreOptionProbe> m_probe;
    SessionService<MediaServerClient> m_client;
};

// The artwork stack's disk cache.
class ArtworkImageCache : public SettingsImageCache {
public:
    explicit ArtworkImageCache(ArtworkStack &artwork) : m_artwork(artwork) {}
    QCoro::Task<void> clear() override { return m_artwork.disk().clear(); }
    void enforceBudget(std::int64_t bytes) override { m_artwork.sweep(bytes, false); }
    void flushTimingsToLog() override { m_artwork.timings().prepareReport(); }

private:
    ArtworkStack &m_artwork;
};

// The download folder and the downloads of the signed-in server.
class RegistrySettingsDownloads : public SettingsDownloads {
public:
    // storage and coordinator follow the session through the registry. downloads is one fixed
    // object that is asked for its current service at each call, and providers is fixed as well.
    struct Parts {
        SessionService<StoragePathService> storage;
        std::shared_ptr<ActiveDownloadService> downloads;
        SessionService<BackgroundDownloadCoordinator> coordinator;
        std::shared_ptr<OfflineProviders> providers;
    };
    explicit RegistrySettingsDownloads(Parts parts) : m_parts(std::move(parts)) {}

    // Being a coroutine, this delivers its StateError when the task is awaited, unlike
    // DeviceEmulatorCores, where the call itself throws. The local pointer keeps the service alive
    // while the root is looked up.
    QCoro::Task<QString> offlineRoot() override
    {
        const std::shared_ptr<StoragePathService> storage = m_parts.storage.current();
        if (!storage)
            throw StateError("No download folder while nobody is signed in.");
        co_return co_await storage->getOfflineRoot();
    }
    void forgetOfflineRoot() override
    {
        // Being signed out is no error here, unlike in offlineRoot(): without a storage service
        // there is no cached root to clear.
        if (const std::shared_ptr<StoragePathService> storage = m_parts.storage.current())
            storage->clearCachedRoot();
    }
    bool canWriteTo(const QString &folder) const override { return StoragePathService::canWriteTo(folder); }
    QCoro::Task<void> retireStagingFolder(QString previousRoot) override
    {
        // For a previous root of /data/films this is /data/films/.incoming. The order of the steps
        // matters: the sweep comes first because the folder is removed only if it is empty
        // afterwards, and the coordinator is told last.
        const QString staging = QDir(previousRoot).filePath(QStringLiteral(".incoming"));
        try {
            // For a null service, or one of another kind, the cast gives null and the sweep is
            // skipped; the removal below is still tried.
            if (auto service = std::dynamic_pointer_cast<ServerDownloadService>(m_parts.downloads->current()))
                co_await service->sweepStagingDir(staging);
            QDir folder(staging);
            // QDir leaves hidden and system entries out unless asked for them. Without those flags
            // a folder holding nothing but a hidden file would count as empty, and
            // removeRecursively() would delete that file along with it.
            if (folder.exists() && folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                folder.removeRecursively();
        } catch (const std::exception &error) {
            // The error stops here so that the coordinator below is still told; letting it escape
            // would skip that step because of a mere clean-up.
            qCWarning(lcSettingsWiring) << "retiring the previous staging folder failed:" << error.what();
        }
        if (const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_parts.coordinator.current())
            co_await coordinator->applyStagingDirectory();
    }
    QCoro::Task<void> clearAllDownloads() override
    {
        // The pointer declared in the condition lives on through the co_await, so the service
        // stays alive until the clearing is done. Without a current service the task completes
        // with nothing cleared.
        if (const std::shared_ptr<DownloadService> service = m_parts.downloads->current())
            co_await service->clearAllDownloads();
    }
    QCoro::Task<std::int64_t> storageUsed() override
    {
        StorageUsedProvider &provider = m_parts.providers->storageUsed();
        qint64 bytes = provider.bytes();
        // A figure that is not loaded yet is awaited through one changed signal and then read
        // again. A loaded provider is not waited for: it may have no further change to announce,
        // and the task would hang.
        if (!provider.loaded()) {
            co_await qCoro(&provider, &StorageUsedProvider::changed);
            bytes = provider.bytes();
        }
        co_return bytes;
    }

private:
    Parts m_parts;
};

// The ratings found on the signed-in server.
class ClientSettingsRatings : public SettingsRatings {
public:
    explicit ClientSettingsRatings(SessionService<MediaServerClient> client) : m_client(std::move(client)) {}
    QCoro::Task<QStringList> serverRatings() override
    {
        // The local pointer holds the client for the whole collection, which works through that
        // client's items API. As in offlineRoot(), the StateError reaches the caller when the task
        // is awaited.
        const std::shared_ptr<MediaServerClient> client = m_client.current();
        if (!client)
            throw StateError("No server is signed in.");
        co_return co_await collectServerRatings(client->itemsApi());
    }

private:
    SessionService<MediaServerClient> m_client;
};

// The system clipboard of the running application.
class GuiSettingsClipboard : public SettingsClipboard {
public:
    void setText(const QString &text) override
    {
        // Without a clipboard the text is dropped and the caller is not told.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

} // namespace

// Returns the interface, since ArtworkImageCache is local to this source. The cache is not among
// the services that settingsServices fills in, so the caller has to ask for it separately.
std::shared_ptr<SettingsImageCache> settingsImageCache(ArtworkStack &artwork)
{
    return std::make_shared<ArtworkImageCache>(artwork);
}

// Lookups come in three kinds. required is for services that must be registered before this runs,
// maybeGet for those that may be missing and are then null, and whenRegistered for session
// services resolved at each use. The steps cannot be reordered freely: later ones copy
// preferences, plugin and gameStorage out of services, so an adapter built too early would receive
// null.
std::unique_ptr<SettingsServices> settingsServices(ServiceRegistry &registry, AppStateProviders &state,
                                                   ThemeTokens &theme, AppThemeController &themes)
{
    // No QObject parent, because the unique_ptr is the owner; a parent destroyed first would
    // delete the object a second time.
    auto services = std::make_unique<SettingsServices>(nullptr);
    const char *const who = "The settings panel";
    services->preferences = registry.required<UserPreferences>(who);
    services->clock = Clock::system();
    services->plugin = registry.required<PluginSyncService>(who);
    // A bare pointer is taken, so these services hold no share in the prompts, which have to be
    // kept alive elsewhere for as long as the panel uses them.
    services->pinPrompts = registry.required<PinPrompts>(who).get();
    const std::shared_ptr<SessionRepository> sessions = registry.required<SessionRepository>(who);
    services->account = std::make_shared<SessionSettingsAccount>(sessions, QPointer<AppStateProviders>(&state),
                                                                 registry.required<AuthenticationPreferences>(who));
    services->features = std::make_shared<AppSettingsFeatures>(QPointer<ThemeTokens>(&theme),
                                                               registry.required<games::GameBackendDecision>(who),
                                                               // Optional: without it no social entry shows.
                                                               registry.maybeGet<AchievementsService>());
    RegistrySettingsSession::Parts session;
    session.seerr = registry.whenRegistered<SeerrPreferences>();
    // The session adapter shares the plugin service set above, so both report the same
    // availability.
    session.plugin = services->plugin;
    session.client = registry.whenRegistered<MediaServerClient>();
    session.home = registry.whenRegistered<HomeViewModel>();
    const std::shared_ptr<DeviceInfo> device = registry.required<DeviceInfo>(who);
    const std::shared_ptr<AppUpdateService> updates = registry.required<AppUpdateService>(who);
    services->updates = std::make_shared<AppSettingsUpdates>(device, updates);
    session.lists = registry.whenRegistered<CustomExternalListsService>();
    session.seerrRepository = registry.whenRegistered<SeerrRepository>();
    session.userViews = registry.whenRegistered<UserViewsRepository>();
    session.gameLibraries = registry.whenRegistered<games::GameLibraryRegistry>();
    // Looked up once, at this point, unlike the handles around it. Null for either this or the
    // poller switches off the matching step in refreshAchievements().
    session.achievements = registry.maybeGet<AchievementsService>();
    session.poller = registry.maybeGet<AchievementsPoller>();
    // The parts are moved out here, so each field has to be filled before this line.
    services->session = std::make_shared<RegistrySettingsSession>(std::move(session));
    services->themeStore = registry.required<ThemeStoreService>(who);
    services->themes =
        std::make_shared<AppSettingsThemeChoice>(services->preferences, QPointer<AppThemeController>(&themes));
    services->themeRegistry = registry.required<ThemeRegistry>(who);
    services->savedThemes = std::make_shared<PluginSavedThemes>(services->plugin, sessions);
    services->gameStorage = registry.required<games::GameStorage>(who);
    services->emulatorCores = std::make_shared<DeviceEmulatorCores>(registry.whenRegistered<games::CoreDownloadService>(),
                                                                    registry.required<games::GameBackendDecision>(who),
                                                                    services->preferences);
    RegistrySettingsDownloads::Parts downloads;
    downloads.storage = registry.whenRegistered<StoragePathService>();
    downloads.downloads = registry.required<ActiveDownloadService>(who);
    downloads.coordinator = registry.whenRegistered<BackgroundDownloadCoordinator>();
    downloads.providers = registry.required<OfflineProviders>(who);
    services->downloads = std::make_shared<RegistrySettingsDownloads>(std::move(downloads));
    services->ratings = std::make_shared<ClientSettingsRatings>(registry.whenRegistered<MediaServerClient>());
    services->log = registry.required<LogService>(who);
    services->clipboard = std::make_shared<GuiSettingsClipboard>();
    // Null when no licence registry is registered.
    services->licences = registry.maybeGet<LicenceRegistry>();
    services->coreOptions = std::make_shared<DeviceCoreOptions>(
        registry.required<games::GameBackendDecision>(who), services->gameStorage,
        registry.required<games::CoreOptionProbe>(who), registry.whenRegistered<MediaServerClient>());
    // The connections need a plain pointer as receiver, while the unique_ptr goes to the caller.
    // Each source signal is connected to the signal changed, which passes it on without saying
    // which source spoke. Qt drops a connection when either end is destroyed, so closing the panel
    // needs no disconnecting.
    SettingsServices *raw = services.get();
    QObject::connect(&state, &AppStateProviders::currentUserChanged, raw, &SettingsServices::changed);
    QObject::connect(&theme, &ThemeTokens::changed, raw, &SettingsServices::changed);
    // The achievements and friends rows follow the plugin's answer.
    if (const std::shared_ptr<AchievementsService> achievements = registry.maybeGet<AchievementsService>())
        QObject::connect(achievements.get(), &AchievementsService::changed, raw, &SettingsServices::changed);
    return services;
}

} // namespace tarvo
