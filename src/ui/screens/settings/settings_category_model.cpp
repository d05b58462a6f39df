/*
 * Answers what the settings category pages ask while drawing their rows: whether a row shows,
 * which choices it offers and what its subtitle says. The getters work from the services and
 * preferences anew on each call, and bump raises m_revision on a change so that views can ask
 * again. Much of the deciding is left to settings_rules, often fed with the snapshot that
 * context() builds. The writers start their preference writes detached, and some then push the
 * personalization sync. Services may be missing, so the methods that need them test first and fall
 * back to an empty or default answer, or do nothing.
 */
#include "ui/screens/settings/settings_category_model.h"

#include "data/catalogue/home_row_titles.h"
#include "data/services/plugin_sync_service.h"
#include "data/tracks/language_utils.h"
#include "playback/profile/device_profile_builder.h"
#include "preference/button_layout.h"
#include "ui/components/buttons/detail_buttons.h"
#include "ui/components/buttons/osd_buttons.h"
#include "l10n/app_localizations.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QHash>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSettingsCategory, "tarvotv.settings.category")

using settings_rules::DeviceLayout;

DeviceLayout currentLayout()
{
    // TV is tested first, so it wins on a device for which useMobileUi is true as well.
    if (PlatformDetection::isTV())
        return DeviceLayout::tv;
    return PlatformDetection::useMobileUi() ? DeviceLayout::phone : DeviceLayout::desktop;
}

} // namespace

SettingsCategoryModel::SettingsCategoryModel(QObject *parent) : SettingsScreenModel(parent) {}

SettingsCategoryModel::SettingsCategoryModel(SettingsServices &services, QObject *parent)
    : SettingsCategoryModel(parent)
{
    attachServices(services);
}

// A grouping check still waiting for the server then finds its ticket dead and ends without
// emitting.
SettingsCategoryModel::~SettingsCategoryModel() { m_lifetime.close(); }

void SettingsCategoryModel::attached(SettingsServices &services)
{
    // Three sources lead to the same slot, with no note of what changed; that is enough because
    // the getters keep no results of their own. With this object as receiver, Qt drops the
    // connections when the model is destroyed.
    connect(&services, &SettingsServices::changed, this, &SettingsCategoryModel::bump);
    if (services.preferences)
        connect(services.preferences.get(), &UserPreferences::keysChanged, this, &SettingsCategoryModel::bump);
    if (services.plugin)
        connect(services.plugin.get(), &PluginSyncService::changed, this, &SettingsCategoryModel::bump);
}

void SettingsCategoryModel::bump()
{
    // The number itself carries no meaning. It only has to differ from the last one, so that a
    // binding which reads it is evaluated again.
    ++m_revision;
    emit revisionChanged();
}

bool SettingsCategoryModel::tvLayout() const { return PlatformDetection::isTV(); }

bool SettingsCategoryModel::phoneLayout() const { return PlatformDetection::useMobileUi(); }

settings_rules::SettingsRowContext SettingsCategoryModel::context() const
{
    // Filled step by step: a service that is missing leaves its fields at their defaults, so the
    // rules can be asked even before services are attached, with nothing but the layout known.
    settings_rules::SettingsRowContext c;
    c.layout = currentLayout();
    if (!m_services)
        return c;
    const SettingsServices &s = *m_services;
    if (const std::shared_ptr<SettingsFeatures> &features = s.features) {
        c.glassTheme = features->glassTheme();
        c.socialAvailable = features->socialAvailable();
        c.achievementsAvailable = features->achievementsAvailable();
        c.coreBuildTarget = features->coreDownloads();
    }
    c.seerrEnabled = s.session && s.session->seerrEnabled();
    if (s.plugin)
        c.seerrAvailable = s.plugin->seerrAvailable();
    if (const std::shared_ptr<UserPreferences> &p = s.preferences) {
        c.homeRowsStyle = p->get(UserPreferences::homeRowsStyle());
        c.fullScreenRows = p->get(UserPreferences::fullScreenRows);
        c.homeRowInfoOverlay = p->get(UserPreferences::homeRowInfoOverlay());
        c.navbarPosition = p->get(UserPreferences::navbarPosition);
        c.showShuffleButton = p->get(UserPreferences::showShuffleButton);
        // This reads the layout and the navbar position out of c, and the gates take
        // c.seerrAvailable, so those fields must be filled before this point. When the bottom bar
        // is not in use the pins are not resolved and pinnedTabs keeps its default.
        if (settings_rules::bottomBarInUse(c)) {
            const BottomNavTabGates gates = BottomNavTabGates::fromPreferences(*p, c.seerrAvailable);
            c.pinnedTabs = gates.resolvePins(p->get(UserPreferences::bottomNavbarTabs));
        }
        c.nativeEmulator = p->get(UserPreferences::useNativeEmulator);
        c.segmentActions = p->get(UserPreferences::mediaSegmentActions);
        c.nextUp = p->get(UserPreferences::nextUpBehavior);
        c.trickplayMode = p->get(UserPreferences::trickPlayMode);
        c.passthroughMode = p->get(UserPreferences::audioPassthroughMode);
        c.detailStyle = p->get(UserPreferences::detailScreenStyle);
        c.radarrCalendar = p->get(UserPreferences::enableRadarrCalendar);
        c.sonarrCalendar = p->get(UserPreferences::enableSonarrCalendar);
    }
    return c;
}

// The context is built again for each question, so the answer follows the preferences as they
// stand at the call.
bool SettingsCategoryModel::shows(SettingsRows::Row row) const { return settings_rules::isRowShown(row, context()); }

QVariantList SettingsCategoryModel::navbarPositions() const
{
    QVariantList names;
    for (pref::NavbarPosition position : settings_rules::offeredNavbarPositions(currentLayout())) {
        // There is no default case, which lets a compiler warn here when a new position is added;
        // until it gets a name, such a position would be missing from the list. The order is the
        // one the rules offer.
        switch (position) {
        case pref::NavbarPosition::top: names.append(QStringLiteral("top")); break;
        case pref::NavbarPosition::left: names.append(QStringLiteral("left")); break;
        case pref::NavbarPosition::bottom: names.append(QStringLiteral("bottom")); break;
        }
    }
    return names;
}

QString SettingsCategoryModel::trailerPreviewSubtitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // Only the reduced tier changes the text. Without preferences the tier counts as not reduced
    // and the ordinary autoplay subtitle is shown.
    const bool reduced = m_services && m_services->preferences
        && m_services->preferences->derived().resolveDevicePerformanceTier() == pref::DevicePerformanceTier::reduced;
    return reduced ? l10n.trailerPreviewHeldBack() : l10n.autoPlayTrailers();
}

QString SettingsCategoryModel::bottomTabsSummary() const
{
    if (!m_services || !m_services->preferences)
        return {};
    const UserPreferences &p = *m_services->preferences;
    // A missing plugin counts as no request service. The gates are built from the same two inputs
    // as in context(), so this summary and the pinned tabs there follow the same gating.
    const bool seerr = m_services->plugin && m_services->plugin->seerrAvailable();
    return settings_rules::bottomTabsSummary(currentAppLocalizations(), p.get(UserPreferences::bottomNavbarTabs),
                                             BottomNavTabGates::fromPreferences(p, seerr));
}

QVariantMap SettingsCategoryModel::homeRowsPadding() const
{
    // The row style picks the range, and the preference key comes out of it together with the
    // limits. A view should take the four values as one set and ask again when the style changes.
    const settings_rules::SliderRange range = settings_rules::homeRowsPaddingRange(context().homeRowsStyle);
    return {{QStringLiteral("key"), range.key},
            {QStringLiteral("minimum"), range.minimum},
            {QStringLiteral("maximum"), range.maximum},
            {QStringLiteral("divisions"), range.divisions}};
}

QString SettingsCategoryModel::timePreview(const QString &slotKey) const
{
    if (!m_services || !m_services->preferences)
        return {};
    const UserPreferences &p = *m_services->preferences;
    // slotKey names a preference, not a slot: the text stored under it is matched by name to a
    // PlaybackTimeSlot. Text that matches none gives an empty preview, not an example for some
    // default slot.
    const std::optional<pref::PlaybackTimeSlot> slot = settings_rules::enumNamed<pref::PlaybackTimeSlot>(p.value(slotKey).toString());
    if (!slot)
        return {};
    return settings_rules::playbackTimePreview(currentAppLocalizations(), *slot, p.get(UserPreferences::use24HourClock));
}

QVariantList SettingsCategoryModel::audioLanguageOptions(bool fallback) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList options;
    const auto option = [](const QString &value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    // The two lists differ in their first entry alone: the fallback list opens with "none", the
    // main list with the server's default under the value "auto". The languages after it are the
    // same, in the order supportedLanguageOptions gives.
    options.append(fallback ? option(QString(), l10n.none()) : option(QStringLiteral("auto"), l10n.autoServerDefault()));
    for (const auto &[code, name] : supportedLanguageOptions())
        options.append(option(code, name));
    return options;
}

QVariantList SettingsCategoryModel::passthroughModes() const
{
    // Phones are not offered "manual". The strings must stay equal to the enum's names, because
    // applyPassthroughMode looks the chosen one up by name.
    if (phoneLayout())
        return {QStringLiteral("auto"), QStringLiteral("disabled")};
    return {QStringLiteral("auto"), QStringLiteral("manual"), QStringLiteral("disabled")};
}

void SettingsCategoryModel::applyPassthroughMode(const QString &mode)
{
    if (!m_services || !m_services->preferences)
        return;
    // A name that matches no mode is dropped without a write, so the stored mode stays as it was.
    if (const std::optional<pref::AudioPassthroughMode> value = settings_rules::enumNamed<pref::AudioPassthroughMode>(mode))
        runDetached(m_services->preferences->setAudioPassthroughMode(*value), lcSettingsCategory,
                    "writing the passthrough mode");
}

QString SettingsCategoryModel::transcodeTargetCodecs() const
{
    if (!m_services || !m_services->preferences)
        return {};
    // The list is worked out from the stored fallback codec, so the text shown changes with that
    // preference.
    const QString fallback = m_services->preferences->value(QStringLiteral("audio_fallback_codec")).toString();
    QStringList shown;
    for (const QString &codec : DeviceProfileBuilder::transcodeTargetAudioCodecs(fallback, false))
        shown.append(codec == QLatin1String("opus") ? QStringLiteral("Opus") : codec.toUpper());
    return shown.join(QStringLiteral(", "));
}

QVariantList SettingsCategoryModel::segmentActionOptions(const QString &type) const
{
    if (!m_services || !m_services->preferences)
        return {};
    // Built once on the first call and shared afterwards. A type that is not a key here gives an
    // empty list, so a new segment type has to be added to this table before a page can offer
    // actions for it.
    static const QHash<QString, MediaSegmentType> types{
        {QStringLiteral("intro"), MediaSegmentType::intro}, {QStringLiteral("recap"), MediaSegmentType::recap},
        {QStringLiteral("preview"), MediaSegmentType::preview},
        {QStringLiteral("commercial"), MediaSegmentType::commercial},
        {QStringLiteral("outro"), MediaSegmentType::outro}};
    const auto found = types.constFind(type);
    if (found == types.constEnd())
        return {};
    // One preference holds the actions of the segment types together, so an option's value is
    // worked out from the stored text plus this type and the action. Options fetched before that
    // preference changed can carry outdated values and should be asked for again.
    const QString stored = m_services->preferences->get(UserPreferences::mediaSegmentActions);
    const AppLocalizations l10n = currentAppLocalizations();
    const auto option = [&](MediaSegmentAction action, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), settings_rules::segmentActionChoice(stored, *found, action)},
                           {QStringLiteral("label"), label}};
    };
    return {option(MediaSegmentAction::askToSkip, l10n.settingsPromptUser()),
            option(MediaSegmentAction::skip, l10n.settingsSkip()),
            option(MediaSegmentAction::nothing, l10n.settingsDoNothing())};
}

QVariantList SettingsCategoryModel::osdButtonEntries() const
{
    // TV is tested before phone, the same precedence as in currentLayout.
    const PlayerLayout layout = tvLayout() ? PlayerLayout::tv : phoneLayout() ? PlayerLayout::phone : PlayerLayout::desktop;
    QVariantList entries;
    // The counter is cast straight to OsdButton, so the enumerators must run from 0 to
    // kButtonCount - 1 without gaps. The entries come in that order; an order chosen by the user
    // is not applied here.
    for (int i = 0; i < osd::kButtonCount; ++i) {
        const auto button = OsdButton(i);
        if (!osd::isOffered(button, layout))
            continue;
        entries.append(QVariantMap{{QStringLiteral("id"), osd::id(button)},
                                   {QStringLiteral("title"), osd::label(button)},
                                   {QStringLiteral("icon"), osd::settingsIcon(button)},
                                   {QStringLiteral("toggleable"), true}});
    }
    return entries;
}

QVariantList SettingsCategoryModel::detailButtonEntries() const
{
    const settings_rules::SettingsRowContext c = context();
    // A null preferences pointer is passed on when there are no services. The pointer is borrowed
    // from the services' shared pointer and is meant for this call alone.
    const DetailButtonContext buttons = detail_buttons::contextFor(
        m_services ? m_services->preferences.get() : nullptr, tvLayout(), c.seerrAvailable);
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList entries;
    for (DetailButton button : detail_buttons::all()) {
        if (!detail_buttons::isOffered(button, buttons))
            continue;
        entries.append(QVariantMap{{QStringLiteral("id"), detail_buttons::name(button)},
                                   {QStringLiteral("title"), detail_buttons::label(button, l10n)},
                                   {QStringLiteral("icon"), detail_buttons::icon(button)},
                                   // Restart always shows.
                                   {QStringLiteral("toggleable"), button != DetailButton::restart}});
    }
    return entries;
}

QVariantList SettingsCategoryModel::detailMetadataEntries() const
{
    using Item = pref::DetailMetadataItem;
    // The whole context is built for this one flag, which reuses its handling of missing services
    // and a missing plugin.
    const bool seerr = context().seerrAvailable;
    const AppLocalizations l10n = currentAppLocalizations();
    // The order of this table is the order of the entries, and an item left out of it is not
    // offered at all. It can be static because it holds enumerators and literals, with no
    // translated text.
    static const std::pair<Item, const char *> items[] = {
        {Item::year, "calendar_today"}, {Item::parentalRating, "shield"}, {Item::runtimeAndSeasons, "schedule"},
        {Item::status, "info"}, {Item::genres, "category"}, {Item::seerrAvailability, "travel_explore"},
        {Item::upcomingEpisodeDate, "event"}};
    QVariantList entries;
    for (const auto &[item, icon] : items) {
        if (!pref::isOffered(item, seerr))
            continue;
        // labelMessage names a message, not a text: it is turned into a message id and formatted
        // in the current language, with no arguments.
        QVariantMap entry{{QStringLiteral("id"), pref::layoutId(item)},
                          {QStringLiteral("title"), l10n.formatById(AppLocalizations::messageId(pref::labelMessage(item)), {})},
                          {QStringLiteral("icon"), QString::fromLatin1(icon)},
                          {QStringLiteral("toggleable"), true}};
        // These three items get an explaining second line; the others carry no subtitle key at
        // all, so a view must allow for its absence.
        if (item == Item::upcomingEpisodeDate)
            entry.insert(QStringLiteral("subtitle"), l10n.detailMetadataUpcomingEpisodeDateSubtitle());
        else if (item == Item::status)
            entry.insert(QStringLiteral("subtitle"), l10n.detailMetadataStatusSubtitle());
        else if (item == Item::seerrAvailability)
            entry.insert(QStringLiteral("subtitle"), l10n.detailMetadataSeerrAvailabilitySubtitle());
        entries.append(entry);
    }
    return entries;
}

QVariantList SettingsCategoryModel::detailSectionGroups() const
{
    using Group = pref::DetailSectionGroup;
    const settings_rules::SettingsRowContext c = context();
    const AppLocalizations l10n = currentAppLocalizations();
    // The group's title is the name the session gives the request service, with "Seerr" when there
    // is no session.
    const QString seerrName = m_services && m_services->session ? m_services->session->seerrLabel() : QStringLiteral("Seerr");
    // Not static, unlike the table in detailMetadataEntries: the titles are translated and must
    // follow the language at each call.
    const std::pair<Group, QString> groups[] = {
        {Group::header, l10n.detailSectionGroupHeader()}, {Group::sections, l10n.detailSectionGroupSections()},
        {Group::seerr, seerrName}, {Group::person, l10n.detailSectionGroupPerson()},
        {Group::collection, l10n.detailSectionGroupCollection()}, {Group::other, l10n.detailSectionGroupOther()}};
    QVariantList out;
    for (const auto &[group, title] : groups) {
        QVariantList entries;
        // Each group scans the whole enum. photoExif has to stay the last enumerator and the
        // values must have no gaps, since a section placed after it would never be listed.
        for (int i = 0; i <= int(pref::DetailSection::photoExif); ++i) {
            const auto section = pref::DetailSection(i);
            // A section must belong to this group, be offered with or without the request service,
            // and exist in the chosen detail style. A change of style can therefore add or remove
            // entries.
            if (pref::group(section) != group || !pref::isOffered(section, c.seerrAvailable)
                || !pref::isAvailableIn(section, c.detailStyle))
                continue;
            QVariantMap entry{{QStringLiteral("id"), pref::layoutId(section)},
                              {QStringLiteral("title"), l10n.formatById(AppLocalizations::messageId(pref::labelMessage(section)), {})},
                              {QStringLiteral("icon"), QStringLiteral("dashboard")},
                              {QStringLiteral("toggleable"), true}};
            if (const std::optional<QString> subtitle = pref::subtitleMessage(section))
                entry.insert(QStringLiteral("subtitle"), l10n.formatById(AppLocalizations::messageId(*subtitle), {}));
            entries.append(entry);
        }
        // A group whose sections were all filtered out is dropped, so no title stands over an
        // empty list. The key is made from the enum's name and not from the title, so it stays the
        // same in every language; the group's value is the index into those names.
        if (!entries.isEmpty())
            out.append(QVariantMap{{QStringLiteral("title"), title},
                                   {QStringLiteral("key"), QStringLiteral("detailSections:") + QString::fromLatin1(EnumTraits<Group>::names[int(group)])},
                                   {QStringLiteral("entries"), entries}});
    }
    return out;
}

void SettingsCategoryModel::syncHomeSection(const QString &type, bool enabled)
{
    if (!m_services || !m_services->preferences)
        return;
    // An unknown section name ends the call here, before the push as well.
    const std::optional<pref::HomeSectionType> section = settings_rules::enumNamed<pref::HomeSectionType>(type);
    if (!section)
        return;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    // The list changes in memory before the push starts, so the push sends it.
    if (const auto sections = settings_rules::withSectionEnabled(preferences->homeSectionsConfig(), *section, enabled))
        runDetached(preferences->setHomeSectionsConfig(*sections), lcSettingsCategory, "writing home's sections");
    // The push does not depend on the write: it runs too when withSectionEnabled gave nothing back
    // and the list was left alone.
    pushPersonalizationSync();
}

void SettingsCategoryModel::syncSeasonalSection(bool enabled)
{
    if (!m_services || !m_services->preferences)
        return;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    // Unlike in syncHomeSection there is no "unchanged" result here, so the list is written on
    // each call. It is written before the push for the same reason as there.
    runDetached(preferences->setHomeSectionsConfig(
                    settings_rules::withSeasonalSection(preferences->homeSectionsConfig(), enabled)),
                lcSettingsCategory, "writing home's sections");
    pushPersonalizationSync();
}

QVariantList SettingsCategoryModel::seasonalHolidays() const
{
    QVariantList holidays;
    if (!m_services || !m_services->preferences)
        return holidays;
    // The preference stores the hidden holidays, not the shown ones, so a holiday it does not
    // mention counts as shown. A stored id that seasonalHolidayIds does not know simply produces
    // no entry.
    const QSet<QString> hidden = PreferenceTextReaders::parseSeasonalRowHiddenHolidays(
        m_services->preferences->get(UserPreferences::seasonalRowHiddenHolidays));
    const AppLocalizations l10n = currentAppLocalizations();
    for (const QString &id : settings_rules::seasonalHolidayIds())
        holidays.append(QVariantMap{{QStringLiteral("id"), id},
                                    {QStringLiteral("title"), seasonalHolidayTitle(id, l10n)},
                                    {QStringLiteral("hidden"), hidden.contains(id)}});
    return holidays;
}

void SettingsCategoryModel::toggleHoliday(const QString &id)
{
    if (!m_services || !m_services->preferences)
        return;
    // The current text is read, changed for this one id and written back whole, so the other
    // hidden holidays are carried along.
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    runDetached(preferences->set(UserPreferences::seasonalRowHiddenHolidays,
                                 settings_rules::toggledHiddenHolidays(
                                     preferences->get(UserPreferences::seasonalRowHiddenHolidays), id)),
                lcSettingsCategory, "writing the hidden holidays");
}

void SettingsCategoryModel::repairCalendarMerge()
{
    if (!m_services || !m_services->preferences)
        return;
    const std::shared_ptr<UserPreferences> p = m_services->preferences;
    // Merging makes sense only with both calendars on. With Radarr on, Sonarr off and the merge
    // on, both is false and the merge is written as off. With both on the merge is left as the
    // user set it; this never turns it on. Once it is off, further calls write nothing.
    const bool both = p->get(UserPreferences::enableRadarrCalendar) && p->get(UserPreferences::enableSonarrCalendar);
    if (!both && p->get(UserPreferences::mergeRadarrSonarrCalendars))
        runDetached(p->set(UserPreferences::mergeRadarrSonarrCalendars, false), lcSettingsCategory,
                    "turning the calendar merge off");
}

bool SettingsCategoryModel::tmdbAvailable() const
{
    return m_services && m_services->plugin && m_services->plugin->tmdbAvailable();
}

void SettingsCategoryModel::checkGrouping()
{
    runDetached(runGroupingCheck(), lcSettingsCategory, "checking the server's grouping");
}

QCoro::Task<void> SettingsCategoryModel::runGroupingCheck()
{
    // The push comes before the test below, so it also happens when grouping has just been
    // switched off and there is nothing to ask the server.
    pushPersonalizationSync();
    if (!m_services || !m_services->preferences || !m_services->preferences->get(UserPreferences::groupItemsIntoCollections))
        co_return;
    const FlowTicket ticket = m_lifetime.join();
    // The local copy keeps the session alive during the wait, even if the services let go of it
    // meanwhile.
    const std::shared_ptr<SettingsSession> session = m_services->session;
    // Without a session the answer counts as no, and the notice is asked for just as when the
    // server does not group.
    const bool both = session ? co_await session->serverGroupsIntoCollections() : false;
    // The model may have been destroyed during the wait, so the ticket is tested before the signal
    // is emitted.
    if (!ticket)
        co_return;
    if (!both)
        emit groupingNoticeRequested();
}

int SettingsCategoryModel::screenOf(const QString &section) const { return SettingsPanelModel::screenOf(section); }

void SettingsCategoryModel::refreshAchievements()
{
    if (m_services && m_services->session)
        m_services->session->refreshAchievements();
}

QString SettingsCategoryModel::camelCaseLabel(const QString &name)
{
    QString label;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        // The first letter is handled before the capital test, so a name that already starts with
        // one gets no leading space. "skipIntroButton" becomes "Skip Intro Button". A run of
        // capitals is split letter by letter: "showTV" gives "Show T V". Digits get no space
        // before them.
        if (i == 0)
            label.append(ch.toUpper());
        else if (ch.isUpper())
            label.append(QLatin1Char(' ')).append(ch);
        else
            label.append(ch);
    }
    return label;
}

bool SettingsCategoryModel::repairNavbarPosition()
{
    // Writing the position can send keysChanged, which goes through bump to the views, and a view
    // may call this again from there. The flag turns such a nested call away.
    if (m_repairPending || !m_services || !m_services->preferences)
        return false;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    // The answer depends on the layout as well as on the stored position, so the same preference
    // can need the repair on one device and not on another.
    if (!settings_rules::bottomPositionNeedsRepair(preferences->get(UserPreferences::navbarPosition), currentLayout()))
        return false;
    m_repairPending = true;
    runDetached(preferences->set(UserPreferences::navbarPosition, pref::NavbarPosition::top), lcSettingsCategory,
                "put the navigation bar back on top");
    // The flag covers just the part of the write that runs before runDetached returns; it does not
    // wait for the write to finish.
    m_repairPending = false;
    pushPersonalizationSync();
    return true;
}

void SettingsCategoryModel::pushPersonalizationSync()
{
    // Without a session the push is quietly left out, so the callers above need no test of their
    // own.
    if (m_services && m_services->session)
        m_services->session->pushPersonalizationSync();
}

void SettingsCategoryModel::reloadHomeRows()
{
    if (m_services && m_services->session)
        m_services->session->reloadHomeRows();
}

} // namespace tarvo
