/*
 * Drives the settings panel: it fills one list with category rows and another with search results,
 * turns a chosen row into a signal naming what to open, and runs the flows that switch kids mode
 * on and off with their PIN prompts. Changes of services, plugin, kids mode, language or query end
 * in rebuild(), which recomputes both lists from the current state, so no row is patched in place.
 * The flows are coroutines started detached; m_kidsBusy lets one run at a time, and after an await
 * a flow touches the model only while its ticket holds.
 */
#include "ui/screens/settings/settings_panel_model.h"

#include "data/services/plugin_sync_service.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/user_preferences.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/device/platform_detection.h"
#include "util/pin/pin_code_util.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QHash>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSettingsPanel, "tarvotv.settings")

const QString kKidsScope = QStringLiteral("kids");

// The strings are the role names a view reads, so renaming one breaks its delegates without a
// compile error.
QList<RecordListModel<SettingsPanelEntryRow>::Role> panelEntryRoles()
{
    using M = RecordListModel<SettingsPanelEntryRow>;
    return {M::field("category", &SettingsPanelEntryRow::category), M::field("icon", &SettingsPanelEntryRow::icon),
            M::field("title", &SettingsPanelEntryRow::title), M::field("subtitle", &SettingsPanelEntryRow::subtitle)};
}

QList<RecordListModel<SettingsResultRow>::Role> resultRoles()
{
    using M = RecordListModel<SettingsResultRow>;
    // The id goes out as entryId, because id is reserved in QML for naming objects.
    return {M::field("entryId", &SettingsResultRow::id), M::field("section", &SettingsResultRow::section),
            M::field("icon", &SettingsResultRow::icon), M::field("title", &SettingsResultRow::title),
            M::field("subtitle", &SettingsResultRow::subtitle)};
}

// Turns a flow with an answer into one without, as runDetached is given below. The task is taken
// by value, so it lives in this coroutine's frame until the flow ends.
QCoro::Task<> settingsPanelDiscardAnswer(QCoro::Task<bool> flow)
{
    co_await std::move(flow);
}

// The section a category opens.
QString sectionOf(int category)
{
    // Administration and ExitKidsMode have no section, as chooseEntry handles them before calling
    // this. Each text returned must be a key in screenOf, which maps any other text to
    // StandInScreen.
    switch (category) {
    case SettingsPanelModel::AccountSecurity: return QStringLiteral("account");
    case SettingsPanelModel::Personalization: return QStringLiteral("personalization");
    case SettingsPanelModel::Playback: return QStringLiteral("playback");
    case SettingsPanelModel::Integrations: return QStringLiteral("integrations");
    case SettingsPanelModel::About: return QStringLiteral("about");
    default: return {};
    }
}

} // namespace

// Both lists are children of the model, so Qt deletes them with it.
SettingsPanelModel::SettingsPanelModel(QObject *parent)
    : SettingsScreenModel(parent)
    , m_entries(new RecordListModel<SettingsPanelEntryRow>(panelEntryRoles(), this))
    , m_results(new RecordListModel<SettingsResultRow>(resultRoles(), this))
{
    m_notifier.start();
}

// For creation from C++, where no QML engine calls componentComplete. The services are attached
// first, so that the first build of the rows sees them.
SettingsPanelModel::SettingsPanelModel(SettingsServices &services, QObject *parent) : SettingsPanelModel(parent)
{
    attachServices(services);
    rebuild();
}

SettingsPanelModel::~SettingsPanelModel()
{
    m_lifetime.close();
}

void SettingsPanelModel::beginWithEngine(QQmlEngine *engine)
{
    // The rows' titles and subtitles follow a change of language at once.
    if (L10n *l10n = qmlSingleton<L10n>(engine))
        connect(l10n, &L10n::catalogueChanged, this, &SettingsPanelModel::rebuild);
}

void SettingsPanelModel::componentComplete() { rebuild(); }

void SettingsPanelModel::attached(SettingsServices &services)
{
    connect(&services, &SettingsServices::changed, this, &SettingsPanelModel::rebuild);
    if (services.preferences) {
        // Kids mode decides both the category rows and the administrator gate of the search, so a
        // flip from anywhere has to rebuild. This is also how the rows change after
        // runExitKidsMode, which emits no signal of its own.
        services.preferences->watch(this, [this] { rebuild(); }, UserPreferences::kidsModeEnabled);
    }
    if (services.plugin)
        connect(services.plugin.get(), &PluginSyncService::changed, this, &SettingsPanelModel::rebuild);
}

// Missing services or preferences read as off, so callers need no null check of their own.
bool SettingsPanelModel::kidsMode() const
{
    return m_services && m_services->preferences && m_services->preferences->get(UserPreferences::kidsModeEnabled);
}

// Kids mode and the TV layout hide administration even from an administrator. rebuild() and
// searchGates() both ask here, so the category row and the search gate agree.
bool SettingsPanelModel::administrator() const
{
    if (!m_services || kidsMode() || tvLayout())
        return false;
    return m_services->account && m_services->account->isAdministrator();
}

bool SettingsPanelModel::tvLayout() const { return PlatformDetection::isTV(); }

bool SettingsPanelModel::phoneLayout() const { return PlatformDetection::useMobileUi(); }

QString SettingsPanelModel::noResultsText() const
{
    return currentAppLocalizations().noResultsForQuery(m_query);
}

// Collects what the search index may offer on this device and for this account. Absent features or
// an absent plugin service leave their gates at the defaults of SettingsSearchGates.
SettingsSearchGates SettingsPanelModel::searchGates() const
{
    SettingsSearchGates gates;
    // TV is tested first, so a device that reports both TV and the mobile UI gets the TV layout.
    gates.layout = tvLayout()      ? SettingsSearchGates::Layout::tv
                   : phoneLayout() ? SettingsSearchGates::Layout::phone
                                   : SettingsSearchGates::Layout::desktop;
    gates.administrator = administrator();
    if (!m_services)
        return gates;
    const SettingsServices &s = *m_services;
    if (const std::shared_ptr<SettingsFeatures> &features = s.features) {
        gates.glassTheme = features->glassTheme();
        gates.coreDownloads = features->coreDownloads();
        gates.inAppUpdates = features->inAppUpdates();
        gates.social = features->socialAvailable();
        gates.achievements = features->achievementsAvailable();
    }
    // Without preferences the native backend counts as chosen.
    gates.nativeEmulator = !s.preferences || s.preferences->get(UserPreferences::useNativeEmulator);
    if (s.plugin) {
        gates.plugin = s.plugin->pluginAvailable();
        gates.seerr = s.plugin->seerrAvailable();
        gates.pluginLists = s.plugin->tmdbAvailable();
    }
    return gates;
}

const QList<SettingsResultRow> &SettingsPanelModel::resultRows() const { return m_results->rows(); }

void SettingsPanelModel::rebuild()
{
    // Fetched anew on each call, which is what lets a change of language work by simply building
    // again.
    const AppLocalizations l10n = currentAppLocalizations();
    QList<SettingsPanelEntryRow> entries;
    // The order of the appends is the order on screen. Administration, when present, shifts the
    // other rows down by one, so a row number is no fixed category and chooseEntry reads the
    // category from the row.
    if (kidsMode()) {
        entries.append({ExitKidsMode, QStringLiteral("lock_open"), l10n.kidsModeExit(), l10n.kidsModeExitSubtitle()});
    } else {
        if (administrator())
            entries.append({Administration, QStringLiteral("admin_panel_settings"), l10n.administration(),
                            l10n.settingsAdministrationSubtitle()});
        entries.append({AccountSecurity, QStringLiteral("lock"), l10n.settingsAccountSecurity(),
                        l10n.settingsAccountSecuritySubtitle()});
        entries.append({Personalization, QStringLiteral("palette"), l10n.settingsPersonalization(),
                        l10n.settingsPersonalizationSubtitle()});
        entries.append({Playback, QStringLiteral("play_circle"), l10n.settingsPlaybackSyncplay(),
                        l10n.settingsPlaybackSyncplaySubtitle()});
        entries.append({Integrations, QStringLiteral("hub"), l10n.integrations(), l10n.settingsIntegrationsSubtitle()});
        entries.append({About, QStringLiteral("info_outline"), l10n.aboutTitle(), l10n.settingsAboutSubtitle()});
    }
    m_entries->setRows(entries);

    // Stays empty when no results are showing, which clears the rows of the previous query.
    QList<SettingsResultRow> results;
    if (showingResults()) {
        const std::vector<SettingsSearchEntry> found =
            filterSettingsIndex(buildSettingsSearchIndex(l10n, searchGates()), m_query);
        for (const SettingsSearchEntry &entry : found)
            results.append({entry.id, entry.section, entry.icon, entry.title, entry.subtitle});
    }
    m_results->setRowsByKey(results, &SettingsResultRow::id);
    // Published last, when both lists already hold the new rows.
    m_notifier.publish();
}

// False means nothing changed: after "audio", typing "audio " trims to the same query and costs no
// rebuild. m_query has to be set before rebuild(), which filters by it.
bool SettingsPanelModel::setSearchText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_query)
        return false;
    m_query = trimmed;
    rebuild();
    return true;
}

void SettingsPanelModel::chooseEntry(int row)
{
    if (row < 0 || row >= m_entries->rowCount())
        return;
    // A copy and not a reference: a slot reached by the signals below may cause a rebuild that
    // replaces the rows while the entry is still in use.
    const SettingsPanelEntryRow entry = m_entries->at(row);
    switch (entry.category) {
    case Administration:
        emit administrationRequested();
        return;
    case ExitKidsMode:
        exitKidsMode();
        return;
    default:
        emit screenRequested(sectionOf(entry.category), entry.title, QString());
        return;
    }
}

void SettingsPanelModel::chooseResult(int row)
{
    if (row < 0 || row >= m_results->rowCount())
        return;
    const SettingsResultRow result = m_results->at(row);
    // A result without a section stands for administration, which opens by its own signal, as in
    // chooseEntry.
    if (result.section.isEmpty()) {
        emit administrationRequested();
        return;
    }
    // A setting opens the screen it lives on, with the focus on its row (its
    // id is the section's, a dot, then the row's key); a screen opens on its
    // own first row.
    const QString prefix = result.section + u'.';
    // With the section "video", an id "video.zoom" gives the key "zoom", while "video" alone lacks
    // the dot and gives an empty key. The dot also keeps the section "home" from matching an id
    // such as "home-sections".
    const QString rowKey = result.id.startsWith(prefix) ? result.id.mid(prefix.size()) : QString();
    // The screen's title is taken from its section, since the result's own title may name a single
    // row. A section that is not in this list emits nothing.
    const std::vector<SettingsSearchSection> sections = settingsSearchSections(currentAppLocalizations());
    for (const SettingsSearchSection &section : sections) {
        if (section.id == result.section) {
            emit screenRequested(section.id, section.title(), rowKey);
            return;
        }
    }
}

SettingsPanelModel::Screen SettingsPanelModel::screenOf(const QString &section)
{
    // Built once on the first call and matched exactly, hyphens and underscores as spelled. Two
    // keys may share a screen, as account and kids-mode do. A new screen needs its key added here,
    // or its section falls through to StandInScreen.
    static const QHash<QString, Screen> screens{
        {QStringLiteral("account"), AccountSecurityScreen},
        {QStringLiteral("kids-mode"), AccountSecurityScreen},
        {QStringLiteral("personalization"), PersonalizationScreen},
        {QStringLiteral("style"), GeneralStyleScreen},
        {QStringLiteral("navigation"), NavigationScreen},
        {QStringLiteral("bottom-nav-tabs"), BottomNavTabsScreen},
        {QStringLiteral("home"), HomeSettingsScreen},
        {QStringLiteral("playback"), PlaybackCategoryScreen},
        {QStringLiteral("video"), VideoPlaybackScreen},
        {QStringLiteral("audio"), AudioPreferencesScreen},
        {QStringLiteral("playback-time"), PlaybackTimeLayoutScreen},
        {QStringLiteral("osd-buttons"), OsdButtonsScreen},
        {QStringLiteral("automation"), AutomationQueueScreen},
        {QStringLiteral("syncplay"), SyncPlaySettingsScreen},
        {QStringLiteral("tmdb"), TmdbListsScreen},
        {QStringLiteral("calendars"), UpcomingCalendarsScreen},
        {QStringLiteral("seasonal-row"), SeasonalRowScreen},
        {QStringLiteral("seasonal"), SeasonalEffectsScreen},
        {QStringLiteral("libraries"), LibrariesSettingsScreen},
        {QStringLiteral("metadata"), MetadataRatingsScreen},
        {QStringLiteral("integrations"), IntegrationsScreen},
        {QStringLiteral("external-lists"), ExternalListsScreen},
        {QStringLiteral("details"), DetailsSettingsScreen},
        {QStringLiteral("about"), AboutScreen},
        {QStringLiteral("keyboard_shortcuts"), KeyboardShortcutsScreen},
        {QStringLiteral("advanced"), AdvancedOptionsScreen},
        {QStringLiteral("theme-music"), ThemeMusicScreen},
        {QStringLiteral("loading-animation"), LoadingAnimationScreen},
        {QStringLiteral("plugin"), PluginScreen},
        {QStringLiteral("imdb"), ImdbListsScreen},
        {QStringLiteral("seerr-lists"), SeerrListsScreen},
        {QStringLiteral("custom-rows"), CustomRowsScreen},
        {QStringLiteral("detail-buttons"), DetailButtonsScreen},
        {QStringLiteral("detail-metadata"), DetailMetadataScreen},
        {QStringLiteral("detail-sections"), DetailSectionsScreen},
        {QStringLiteral("theme-store"), ThemeStoreScreen},
        {QStringLiteral("subtitles"), SubtitleSettingsScreen},
        {QStringLiteral("subtitle-style"), SubtitleCustomizationScreen},
        {QStringLiteral("downloads"), DownloadSettingsScreen},
        {QStringLiteral("parental"), ParentalSettingsScreen},
        {QStringLiteral("pin"), PinCodeSettingsScreen},
        {QStringLiteral("diagnostics"), DiagnosticsSettingsScreen},
        {QStringLiteral("home-sections"), HomeSectionsScreen},
        {QStringLiteral("media-bar"), MediaBarSettingsScreen},
        {QStringLiteral("previews"), LocalPreviewsScreen},
        {QStringLiteral("screensaver"), ScreensaverSettingsScreen},
        {QStringLiteral("row-toggles"), HomeRowTogglesScreen},
        {QStringLiteral("themes"), AppearanceThemeScreen},
        {QStringLiteral("saved-themes"), SavedThemesScreen},
        {QStringLiteral("emulator-cores"), EmulatorCoresScreen},
        {QStringLiteral("downloaded-games"), DownloadedGamesScreen},
        {QStringLiteral("library-order"), LibraryOrderScreen},
        {QStringLiteral("library-visibility"), LibraryVisibilityScreen},
        {QStringLiteral("rating-sources"), RatingsConfigScreen},
        {QStringLiteral("seerr"), SeerrConfigScreen},
        {QStringLiteral("licenses"), LicencesScreen},
        {QStringLiteral("row-images"), RowImageTypesScreen},
        {QStringLiteral("achievements"), AchievementsHubScreen},
    };
    return screens.value(section, StandInScreen);
}

// Returns without waiting for the PIN prompt; a caller that needs the answer awaits
// runEnableKidsMode instead.
void SettingsPanelModel::enableKidsMode() { runDetached(settingsPanelDiscardAnswer(runEnableKidsMode()), lcSettingsPanel, "switch kids mode on"); }

void SettingsPanelModel::exitKidsMode() { runDetached(settingsPanelDiscardAnswer(runExitKidsMode()), lcSettingsPanel, "leave kids mode"); }

// Both flows change the flag through here, so the notifier hears of each change.
void SettingsPanelModel::setKidsBusy(bool busy)
{
    m_kidsBusy = busy;
    m_notifier.publish();
}

// Uses m_services and its preferences without a check, so callers must have tested both, as the
// two flows do. The lock is bound to the current user's id, which is empty without an account.
PinCodeUtil SettingsPanelModel::kidsLock() const
{
    const QString userId = m_services->account ? m_services->account->currentUserId() : QString();
    return PinCodeUtil(m_services->preferences->store(), kKidsScope, userId);
}

// True means kids mode was switched on; false means the flow was refused or the prompt not
// completed. The PIN is set before the preference, so a cancelled prompt leaves kids mode off.
QCoro::Task<bool> SettingsPanelModel::runEnableKidsMode()
{
    if (m_kidsBusy || !m_services || !m_services->preferences || !m_services->pinPrompts)
        co_return false;
    const FlowTicket ticket = m_kidsFlow.start(this);
    // Copies held by the coroutine, since after an await the model may be gone and m_services with
    // it. The shared pointer keeps the preferences alive until the last write.
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const QPointer<PinPrompts> prompts = m_services->pinPrompts;
    setKidsBusy(true);
    // A new kids PIN every time, replacing any earlier one.
    const PinCodeUtil lock = kidsLock();
    // Kept in the coroutine's frame, because show() gets only a raw pointer and the state must
    // last until the prompt is answered.
    auto state = std::make_shared<PinEntryState>(PinEntryState::Set, PinEntryCallbacks::setting(lock));
    const bool set = co_await prompts->show(state.get());
    if (!set) {
        if (ticket)
            setKidsBusy(false);
        co_return false;
    }
    co_await preferences->set(UserPreferences::kidsModeEnabled, true);
    // The preference is written by now, so the answer is true even though the model can no longer
    // be touched or emit.
    if (!ticket)
        co_return true;
    setKidsBusy(false);
    emit kidsModeEntered();
    co_return true;
}

// Unlike runEnableKidsMode this does not ask for a prompt service up front: with no PIN enabled
// there is nothing to verify, and kids mode ends directly.
QCoro::Task<bool> SettingsPanelModel::runExitKidsMode()
{
    if (m_kidsBusy || !m_services || !m_services->preferences)
        co_return false;
    const FlowTicket ticket = m_kidsFlow.start(this);
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const QPointer<PinPrompts> prompts = m_services->pinPrompts;
    setKidsBusy(true);
    PinCodeUtil lock = kidsLock();
    if (lock.isPinEnabled()) {
        // A PIN that cannot be asked for cannot be confirmed, so kids mode stays on. Nothing has
        // been awaited yet, so the ticket needs no test here.
        if (!prompts) {
            setKidsBusy(false);
            co_return false;
        }
        auto state = std::make_shared<PinEntryState>(PinEntryState::Verify, PinEntryCallbacks::verifying(lock, true));
        const bool verified = co_await prompts->show(state.get());
        if (!verified) {
            if (ticket)
                setKidsBusy(false);
            co_return false;
        }
    }
    // Kids mode goes off before the PIN is removed. The other way round, a stop between the two
    // writes would leave kids mode on with no PIN to ask for. Both writes use locals only, so they
    // go ahead even when the ticket no longer holds.
    co_await preferences->set(UserPreferences::kidsModeEnabled, false);
    co_await lock.removePin();
    if (ticket)
        setKidsBusy(false);
    co_return true;
}

} // namespace tarvo
