#pragma once

// The settings panel's root page: its category list (only "Exit Kids Mode"
// in kids mode), the search over every setting while a query is typed, and
// kids mode switched on and off behind the current user's own kids PIN. The
// view (SettingsSidePanel.qml) binds to it and opens what it asks for.

#include "data/database/offline_rows.h"
#include "data/downloads/auto_download_service.h"
#include "data/services/app_update_service.h"
#include "preference/preference_enum_types.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "ui/screens/settings/settings_search_index.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class CustomExternalListsService;
class LicenceRegistry;
class ThemeRegistry;
namespace games {
struct CheckedCoreFile;
struct GameCoreOption;
class GameLibraryRegistry;
class GameStorage;
}
class LogService;
class MediaServerClient;
class PinCodeUtil;
class SeerrPreferences;
class HomeSectionsSource;
class MediaBarSourceCatalogue;
class StudioCatalogue;
class SeerrRepository;
class PinPrompts;
class PluginSyncService;
class ThemeStoreService;
class UserPreferences;
class UserViewsRepository;

// The signed-in user as the settings see it, and the stored sign-in target.
class SettingsAccount {
public:
    virtual ~SettingsAccount() = default;
    // Empty when nobody is signed in.
    virtual QString currentUserId() const = 0;
    virtual bool isAdministrator() const = 0;
    // Whether the signed-in user is the stored sign-in target, its name, and
    // making it follow a behaviour.
    virtual bool activeUserIsAutoLoginTarget() const = 0;
    virtual std::optional<QString> autoLoginTargetName() const = 0;
    virtual QCoro::Task<void> applyAutoLogin(pref::UserSelectBehavior behavior) = 0;
    // "Sort Servers By": the stored name of the server order ("lastUsed",
    // "alphabetical"), and storing another one.
    virtual QString serverSortBy() const = 0;
    virtual QCoro::Task<void> setServerSortBy(QString value) = 0;
};

// The platform's and the theme's answers that decide which settings exist.
class SettingsFeatures {
public:
    virtual ~SettingsFeatures() = default;
    // The achievements plugin's social features are available.
    virtual bool socialAvailable() const = 0;
    // The achievements plugin answered on the signed-in server.
    virtual bool achievementsAvailable() const { return false; }
    virtual bool glassTheme() const = 0;
    virtual bool inAppUpdates() const = 0;
    virtual bool coreDownloads() const = 0;
};

// What the settings screens reach of the signed-in session: the companion
// plugin, home's rows and the request service.
class SettingsSession {
public:
    virtual ~SettingsSession() = default;
    // The user's own request-service switch.
    virtual bool seerrEnabled() const = 0;
    // Sends the profile's settings to the companion plugin now, without
    // waiting, while the plugin is available.
    virtual void pushPersonalizationSync() = 0;
    // Whether the signed-in server groups films and series into collections
    // (false when it cannot be read).
    virtual QCoro::Task<bool> serverGroupsIntoCollections() = 0;
    // Home's rows load again, keeping those shown meanwhile.
    virtual void reloadHomeRows() = 0;
    // Pings the companion plugin again with the active client: whether it
    // answered, none without a signed-in client.
    virtual QCoro::Task<std::optional<bool>> refreshPlugin() = 0;
    // The companion plugin's chart and custom lists, the request service's
    // repository and per-user settings: none while nobody is signed in.
    virtual std::shared_ptr<CustomExternalListsService> customLists() const = 0;
    virtual std::shared_ptr<SeerrRepository> seerrRepository() const = 0;
    virtual std::shared_ptr<SeerrPreferences> seerrPreferences() const = 0;
    // The request service's display name ("Seerr" when none is stored).
    virtual QString seerrLabel() const = 0;
    // The signed-in server's rows and probes for home's sections: none while
    // nobody is signed in.
    virtual std::shared_ptr<HomeSectionsSource> homeSectionsSource() const { return {}; }
    // The signed-in server's libraries, collections and genres for the media
    // bar's sources: none while nobody is signed in.
    virtual std::shared_ptr<MediaBarSourceCatalogue> mediaBarSources() const { return {}; }
    // The signed-in server's film and series studios: none while nobody is
    // signed in.
    virtual std::shared_ptr<StudioCatalogue> studios() const { return {}; }
    // The signed-in user's libraries and display configuration: none while
    // nobody is signed in.
    virtual std::shared_ptr<UserViewsRepository> userViews() const { return {}; }
    // Sends the profile's settings to the companion plugin with force and
    // waits, while the plugin is available.
    virtual QCoro::Task<void> pushSettingsForced() { co_return; }
    // The signed-in server's client, for the companion plugin's profile
    // actions: none while nobody is signed in.
    virtual std::shared_ptr<MediaServerClient> activeClient() const { return {}; }
    // Asks the achievements plugin again while it has not answered (the
    // Integrations page on opening); its entry shows once it does.
    virtual void refreshAchievements() {}
    // The games libraries the companion plugin lists for the signed-in user:
    // none while nobody is signed in.
    virtual std::shared_ptr<games::GameLibraryRegistry> gameLibraries() const { return {}; }
};

// The client's version and the update service's check-now answer.
class SettingsUpdates {
public:
    virtual ~SettingsUpdates() = default;
    // The client's version as the server sees it.
    virtual QString appVersion() const = 0;
    virtual QCoro::Task<DesktopUpdateCheckResult> checkForUpdates() = 0;
};

// The image disk cache: emptied, or trimmed to a budget in bytes.
class SettingsImageCache {
public:
    virtual ~SettingsImageCache() = default;
    virtual QCoro::Task<void> clear() = 0;
    virtual void enforceBudget(std::int64_t bytes) = 0;
    // The artwork loading figures written into the diagnostic log now.
    virtual void flushTimingsToLog() {}
};

// The download folder and the downloads, for the download settings.
class SettingsDownloads {
public:
    virtual ~SettingsDownloads() = default;
    // The folder downloads go to now, and forgetting it so the next request
    // resolves the stored folder again.
    virtual QCoro::Task<QString> offlineRoot() = 0;
    virtual void forgetOfflineRoot() = 0;
    virtual bool canWriteTo(const QString &folder) const = 0;
    // After a folder change: the previous root's staging folder is swept and
    // removed when empty, and background downloads stage under the new root.
    // Failures are logged, never raised.
    virtual QCoro::Task<void> retireStagingFolder(QString previousRoot) = 0;
    virtual QCoro::Task<void> clearAllDownloads() = 0;
    // Bytes of every downloaded file.
    virtual QCoro::Task<std::int64_t> storageUsed() = 0;
};

// The official ratings the active server's items carry.
class SettingsRatings {
public:
    virtual ~SettingsRatings() = default;
    virtual QCoro::Task<QStringList> serverRatings() = 0;
};

// The automatic downloads, on platforms that run them: the last run, a check
// under way, the followed series; `changed` after any of them moved.
class SettingsAutoDownloads : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool checking() const = 0;
    virtual std::optional<AutoDownloadRunSummary> lastRun() const = 0;
    virtual QList<AutoDownloadSubscription> subscriptions() const = 0;
    virtual void runCheck() = 0;
    virtual void unsubscribe(const QString &seriesId) = 0;

signals:
    void changed();
};

// The system clipboard's text.
class SettingsClipboard {
public:
    virtual ~SettingsClipboard() = default;
    virtual void setText(const QString &text) = 0;
};

// The theme choice: the applied theme's id ("" for a built-in visual
// theme), applying a saved theme by its id, and a custom theme ("" goes back
// to the built-in one), and the preferences' theme activated again.
class SettingsThemeChoice {
public:
    virtual ~SettingsThemeChoice() = default;
    virtual QString appliedThemeId() const = 0;
    virtual QCoro::Task<void> applyThemeById(QString id) = 0;
    virtual QCoro::Task<void> applyCustomTheme(QString id) = 0;
    virtual void refreshFromPreferences() = 0;
};

// The folder of the signed-in server's cached plugin themes (made when
// missing); empty when there is none.
class SettingsSavedThemes {
public:
    virtual ~SettingsSavedThemes() = default;
    virtual QCoro::Task<QString> themeFolder() = 0;
};

// The emulator cores of this device: which are installed, which have a
// build here, and installing (progress 0 to 1, a cancel flag) and removing one.
class SettingsEmulatorCores {
public:
    virtual ~SettingsEmulatorCores() = default;
    virtual QStringList installed() const = 0;
    virtual bool hasBuild(const QString &coreId) const = 0;
    virtual QCoro::Task<void> download(QString coreId, std::function<void(double)> progress,
                                       std::shared_ptr<bool> cancel) = 0;
    virtual QCoro::Task<void> remove(QString coreId) = 0;
};

// One installed core's own options: where its file is, what the core reports
// without a game, and its values in the signed-in server's save store
// ("key=value" entries; a reset stores none).
class SettingsCoreOptions {
public:
    virtual ~SettingsCoreOptions() = default;
    // The installed core's file, checked against the digest recorded at its install.
    virtual QCoro::Task<games::CheckedCoreFile> checkedCoreFile(QString coreId) const = 0;
    // Empty when the core cannot be asked on this device.
    virtual QCoro::Task<QList<games::GameCoreOption>> probe(QString corePath) = 0;
    // False without a games API (nobody signed in): nothing is read or stored.
    virtual bool storesOnServer() const = 0;
    virtual QCoro::Task<QMap<QString, QString>> readStored(QString coreId) = 0;
    virtual QCoro::Task<void> store(QString coreId, QMap<QString, QString> values) = 0;
    virtual QCoro::Task<void> reset(QString coreId) = 0;
};

// What the panel is made with; filled by the composition root. A part left
// out answers as nobody signed in, nothing offered, nothing done.
class SettingsServices : public QmlServices<SettingsServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default constructor: QML takes the engine's object through create().
    using QmlServices::QmlServices;

    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<PluginSyncService> plugin;
    QPointer<PinPrompts> pinPrompts;
    std::shared_ptr<SettingsAccount> account;
    std::shared_ptr<SettingsFeatures> features;
    std::shared_ptr<SettingsSession> session;
    std::shared_ptr<SettingsUpdates> updates;
    std::shared_ptr<SettingsImageCache> imageCache;
    std::shared_ptr<Clock> clock = Clock::system();
    // The themes saved from the public catalogue, and the theme choice.
    std::shared_ptr<ThemeStoreService> themeStore;
    std::shared_ptr<SettingsThemeChoice> themes;
    // The download, parental and diagnostics pages.
    std::shared_ptr<SettingsDownloads> downloads;
    std::shared_ptr<SettingsRatings> ratings;
    std::shared_ptr<LogService> log;
    std::shared_ptr<SettingsClipboard> clipboard;
    // None on this platform: the download page then shows no automatic block.
    std::shared_ptr<SettingsAutoDownloads> autoDownloads;
    // The themes the app knows, and the signed-in server's saved plugin themes.
    std::shared_ptr<ThemeRegistry> themeRegistry;
    std::shared_ptr<SettingsSavedThemes> savedThemes;
    // The emulator cores and the downloaded games of this device.
    std::shared_ptr<SettingsEmulatorCores> emulatorCores;
    std::shared_ptr<games::GameStorage> gameStorage;
    // The licence notices of the About screen's licence page (the installed cores' among them).
    std::shared_ptr<LicenceRegistry> licences;
    // The options of one installed core (its settings page).
    std::shared_ptr<SettingsCoreOptions> coreOptions;

signals:
    // The user, the plugin's offers or the theme may have changed.
    void changed();
};

struct SettingsPanelEntryRow {
    int category = 0;
    QString icon;
    QString title;
    QString subtitle;
    bool operator==(const SettingsPanelEntryRow &) const = default;
};

struct SettingsResultRow {
    QString id;
    QString section;
    QString icon;
    QString title;
    QString subtitle;
    bool operator==(const SettingsResultRow &) const = default;
};

class SettingsPanelModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool kidsMode READ kidsMode NOTIFY kidsModeChanged)
    Q_PROPERTY(bool administrator READ administrator NOTIFY administratorChanged)
    // The query is not empty and kids mode is off: the results replace the list.
    Q_PROPERTY(bool showingResults READ showingResults NOTIFY showingResultsChanged)
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(QAbstractItemModel *results READ results CONSTANT)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY noResultsTextChanged)
    // On TV and desktop the first entry takes focus when the panel opens; on
    // the phone only when the panel was opened by keys (a touch leaves it to
    // the user), so that the keys are on a row that shows its frame.
    Q_PROPERTY(bool firstEntryTakesFocus READ firstEntryTakesFocus CONSTANT)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)
    Q_PROPERTY(bool kidsModeBusy READ kidsModeBusy NOTIFY kidsModeBusyChanged)

public:
    enum Category { Administration, AccountSecurity, Personalization, Playback, Integrations, About, ExitKidsMode };
    Q_ENUM(Category)
    // The page a settings section opens; a stand-in while its screen is not built.
    enum Screen {
        StandInScreen, AccountSecurityScreen, PersonalizationScreen, GeneralStyleScreen, NavigationScreen,
        BottomNavTabsScreen, HomeSettingsScreen, PlaybackCategoryScreen, VideoPlaybackScreen, AudioPreferencesScreen,
        PlaybackTimeLayoutScreen, OsdButtonsScreen, AutomationQueueScreen, SyncPlaySettingsScreen, TmdbListsScreen, UpcomingCalendarsScreen, SeasonalRowScreen, SeasonalEffectsScreen, LibrariesSettingsScreen, MetadataRatingsScreen, IntegrationsScreen, ExternalListsScreen, DetailsSettingsScreen,
        AboutScreen, KeyboardShortcutsScreen, AdvancedOptionsScreen, ThemeMusicScreen, LoadingAnimationScreen, PluginScreen, ThemeStoreScreen,
        ImdbListsScreen, SeerrListsScreen, CustomRowsScreen, DetailButtonsScreen, DetailMetadataScreen, DetailSectionsScreen,
        SubtitleSettingsScreen, SubtitleCustomizationScreen, DownloadSettingsScreen, ParentalSettingsScreen,
        PinCodeSettingsScreen, DiagnosticsSettingsScreen,
        HomeSectionsScreen, MediaBarSettingsScreen, LocalPreviewsScreen, ScreensaverSettingsScreen, HomeRowTogglesScreen,
        AppearanceThemeScreen, SavedThemesScreen, EmulatorCoresScreen, DownloadedGamesScreen,
        LibraryOrderScreen, LibraryVisibilityScreen, RatingsConfigScreen, SeerrConfigScreen,
        LicencesScreen, RowImageTypesScreen, AchievementsHubScreen
    };
    Q_ENUM(Screen)

    explicit SettingsPanelModel(QObject *parent = nullptr);
    SettingsPanelModel(SettingsServices &services, QObject *parent = nullptr);
    ~SettingsPanelModel() override;

    void componentComplete() override;

    QString query() const { return m_query; }
    bool kidsMode() const;
    bool administrator() const;
    bool showingResults() const { return !m_query.isEmpty() && !kidsMode(); }
    QAbstractItemModel *entries() const { return m_entries; }
    QAbstractItemModel *results() const { return m_results; }
    QString noResultsText() const;
    bool firstEntryTakesFocus() const { return !phoneLayout(); }
    Q_INVOKABLE bool firstEntryTakesFocusByKeys(bool keysInUse) const { return firstEntryTakesFocus() || keysInUse; }
    bool tvLayout() const;
    bool phoneLayout() const;
    bool kidsModeBusy() const { return m_kidsBusy; }

    // The search field's text; true when the trimmed query changed (spaces
    // added at either end and selection moves change nothing).
    Q_INVOKABLE bool setSearchText(const QString &text);
    Q_INVOKABLE void chooseEntry(int row);
    Q_INVOKABLE void chooseResult(int row);
    Q_INVOKABLE static tarvo::SettingsPanelModel::Screen screenOf(const QString &section);
    // Asks a new kids PIN, then switches kids mode on.
    Q_INVOKABLE void enableKidsMode();
    // Asks the kids PIN when one is set, then switches kids mode off and
    // removes the PIN.
    Q_INVOKABLE void exitKidsMode();

    // The gates of this run's search index.
    SettingsSearchGates searchGates() const;
    const QList<SettingsResultRow> &resultRows() const;

    QCoro::Task<bool> runEnableKidsMode();
    QCoro::Task<bool> runExitKidsMode();

signals:
    void queryChanged();
    void kidsModeChanged();
    void administratorChanged();
    void showingResultsChanged();
    void noResultsTextChanged();
    void kidsModeBusyChanged();
    // Open a settings screen inside the panel's navigator; `row` is the key
    // of the setting that takes the first focus there (empty: the screen's
    // own first row).
    void screenRequested(const QString &section, const QString &title, const QString &row);
    // Close the panel, then open "/admin" on the application router.
    void administrationRequested();
    // Kids mode went on: the view returns to the panel's first page.
    void kidsModeEntered();

private:
    void attached(SettingsServices &services) override;
    void beginWithEngine(QQmlEngine *engine) override;
    void rebuild();
    void setKidsBusy(bool busy);
    // The current user's kids PIN (services with preferences only).
    PinCodeUtil kidsLock() const;

    RecordListModel<SettingsPanelEntryRow> *m_entries;
    RecordListModel<SettingsResultRow> *m_results;
    QString m_query;
    bool m_kidsBusy = false;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_kidsFlow;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
