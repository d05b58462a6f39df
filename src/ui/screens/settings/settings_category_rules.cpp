/*
 * Pure rules over plain values: a snapshot of settings decides which rows show, and a stored text
 * or section list goes in and its next version comes out. Nothing here saves a preference, so a
 * caller has to store what it gets back. The visibility gates share small predicates on the
 * snapshot, chiefly whether the bottom bar is in use. The list edits work on their own copies, and
 * some return an empty optional so that a caller can skip a needless write. The request-service
 * edit is a fold over the single-section edit.
 */
#include "ui/screens/settings/settings_category_rules.h"

#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "ui/components/bottom_nav/bottom_nav_model.h"

#include <QSet>

#include <chrono>

namespace tarvo::settings_rules {

namespace {

// Pins count only while the bottom bar is in use. With the bar off, pins left in the context hide
// nothing, so the matching toolbar button rows stay reachable.
bool pinned(const SettingsRowContext &context, pref::BottomNavTab tab)
{
    return bottomBarInUse(context) && context.pinnedTabs.contains(tab);
}

QString tabLabel(const AppLocalizations &l10n, pref::BottomNavTab tab)
{
    return l10n.formatById(AppLocalizations::messageId(bottomNavTabLabelKey(tab)), {});
}

// Kind and type must both match, so a section of another kind that carries the same type does not
// count.
bool isBuiltinOf(const HomeSectionConfig &section, pref::HomeSectionType type)
{
    return section.kind == pref::HomeSectionKind::builtin && section.type == type;
}

bool nextUpOn(const SettingsRowContext &context) { return context.nextUp != pref::NextUpBehavior::disabled; }

bool anySegmentPrompt(const SettingsRowContext &context)
{
    for (const auto &[type, action] : parseMediaSegmentActions(context.segmentActions)) {
        if (action == MediaSegmentAction::askToSkip)
            return true;
    }
    return false;
}

} // namespace

bool bottomBarInUse(const SettingsRowContext &context)
{
    return context.layout == DeviceLayout::phone && context.navbarPosition == pref::NavbarPosition::bottom;
}

// The switch has no default, so a compiler that checks enum switches can point out a new row
// without a case. Until it gets one, such a row falls through to the final return and stays
// hidden.
bool isRowShown(SettingsRow row, const SettingsRowContext &c)
{
    const bool tv = c.layout == DeviceLayout::tv;
    const bool phone = c.layout == DeviceLayout::phone;
    const bool classic = c.homeRowsStyle == pref::HomeRowsStyle::v1;
    switch (row) {
    case SettingsRow::GlassQuality: return c.glassTheme;
    case SettingsRow::KeyboardSection: return tv;
    case SettingsRow::ControllerSection: return !tv;
    case SettingsRow::FocusExpansion:
    case SettingsRow::AnimationSection: return !phone;
    case SettingsRow::ScrollSensitivity: return !phone && !tv;
    case SettingsRow::ModernCardSpeeds: return !phone && !classic;

    case SettingsRow::BottomNavbarStyle:
    case SettingsRow::BottomNavbarTabs:
    case SettingsRow::BottomNavbarButtonsNote: return bottomBarInUse(c);
    case SettingsRow::NavbarAlwaysExpanded: return !bottomBarInUse(c);
    case SettingsRow::ShuffleContentType: return c.showShuffleButton;
    case SettingsRow::GenresButton: return !pinned(c, pref::BottomNavTab::genres);
    case SettingsRow::FavoritesButton: return !pinned(c, pref::BottomNavTab::favorites);
    case SettingsRow::LiveTvButton: return !pinned(c, pref::BottomNavTab::liveTv);
    case SettingsRow::LibrariesButton: return !pinned(c, pref::BottomNavTab::libraries);
    case SettingsRow::FolderViewButton: return !pinned(c, pref::BottomNavTab::folders);
    case SettingsRow::SeerrButton:
        return c.seerrEnabled && c.seerrAvailable && !pinned(c, pref::BottomNavTab::discover);
    case SettingsRow::DownloadsButton: return !tv;
    case SettingsRow::FriendsButton: return c.socialAvailable;

    case SettingsRow::ModernCardsOnMyMedia: return !classic;
    case SettingsRow::FullScreenRows: return !phone;
    case SettingsRow::HomeRowInfoOverlay: return classic && !phone;
    case SettingsRow::PerRowImageType: return classic;
    case SettingsRow::ExternalHomeRows: return c.seerrAvailable;
    // Spacing can be set only while neither full-screen rows nor the info overlay is in effect.
    // Each flag counts only where its own row is shown: on a phone both are ignored and spacing is
    // always enabled, and a stored overlay flag is ignored in the modern style. A desktop in
    // classic style with the overlay on gets false.
    case SettingsRow::HomeRowsPaddingEnabled: {
        const bool fullScreen = !phone && c.fullScreenRows;
        const bool overlay = !phone && classic && c.homeRowInfoOverlay;
        return !fullScreen && !overlay;
    }

    case SettingsRow::OfflineDownloads: return !tv;
    case SettingsRow::EmulatorCores: return c.coreBuildTarget && c.nativeEmulator;
    case SettingsRow::DownloadedGames: return c.nativeEmulator;
    case SettingsRow::ScrollWheelAction: return c.layout == DeviceLayout::desktop;
    case SettingsRow::OsdLockAndSwipe: return phone;
    case SettingsRow::TrickplayDetails: return c.trickplayMode != pref::TrickplayMode::disabled;

    // The countdown serves both segment prompts and next-up, so either one keeps it; the auto-hide
    // row below depends on prompts alone.
    case SettingsRow::SegmentCountdown: return anySegmentPrompt(c) || nextUpOn(c);
    case SettingsRow::SegmentAutoHide: return anySegmentPrompt(c);
    case SettingsRow::NextUpTimeout: return nextUpOn(c);
    // Needs next-up on and the outro set to ask. An outro missing from the parsed actions counts
    // as not asking, and the end check must come before the iterator is read.
    case SettingsRow::ReplaceSkipOutro: {
        const MediaSegmentActions actions = parseMediaSegmentActions(c.segmentActions);
        const auto outro = actions.find(MediaSegmentType::outro);
        return nextUpOn(c) && outro != actions.end() && outro->second == MediaSegmentAction::askToSkip;
    }

    case SettingsRow::PassthroughSection: return !phone && c.passthroughMode == pref::AudioPassthroughMode::manual;

    case SettingsRow::Screensaver: return tv;
    case SettingsRow::DetailExpandedTabs: return c.detailStyle == pref::DetailScreenStyle::modern;
    case SettingsRow::DetailSeriesThumbnails:
    case SettingsRow::DetailBlurSlider: return c.detailStyle == pref::DetailScreenStyle::classic;
    case SettingsRow::Achievements: return c.achievementsAvailable;
    case SettingsRow::ExternalLists:
    case SettingsRow::SeerrLists: return c.seerrAvailable;
    // Stays hidden until the download managers have been checked, even if one is already known.
    case SettingsRow::UpcomingCalendars: return c.downloadManagersChecked && (c.radarrKnown || c.sonarrKnown);
    case SettingsRow::RadarrDetails: return c.radarrCalendar;
    case SettingsRow::SonarrDetails: return c.sonarrCalendar;
    case SettingsRow::MergeCalendarsEnabled: return c.radarrCalendar && c.sonarrCalendar;
    }
    return false;
}

bool bottomPositionNeedsRepair(pref::NavbarPosition stored, DeviceLayout layout)
{
    return layout != DeviceLayout::phone && stored == pref::NavbarPosition::bottom;
}

QList<pref::NavbarPosition> offeredNavbarPositions(DeviceLayout layout)
{
    QList<pref::NavbarPosition> positions{pref::NavbarPosition::top, pref::NavbarPosition::left};
    if (layout == DeviceLayout::phone)
        positions.append(pref::NavbarPosition::bottom);
    return positions;
}

// An explicit list bypasses the gates here, whereas bottomTabsSummary resolves both kinds of text
// through them. The two can therefore differ for the same stored text.
QList<pref::BottomNavTab> listedPinnedTabs(const QString &stored, const BottomNavTabGates &gates)
{
    if (isAutomaticBottomNavTabs(stored))
        return gates.resolvePins(stored);
    return parsePinnedBottomNavTabs(stored);
}

QString movedPins(const QList<pref::BottomNavTab> &pins, int from, int to)
{
    QList<pref::BottomNavTab> tabs = pins;
    // An index out of range, which includes any index into an empty list, leaves the order alone;
    // the result is still cut to three.
    if (from < 0 || from >= tabs.size() || to < 0 || to >= tabs.size())
        return serializePinnedBottomNavTabs(tabs.mid(0, 3));
    // The target is the index in the finished list. Moving 0 to 2 in [a, b, c] first leaves [b,
    // c], then inserts at 2 for [b, c, a]. Inserting at the shortened list's size is valid, so the
    // check against the old size suffices.
    const pref::BottomNavTab tab = tabs.takeAt(from);
    tabs.insert(to, tab);
    return serializePinnedBottomNavTabs(tabs.mid(0, 3));
}

QString removedPin(const QList<pref::BottomNavTab> &pins, int index)
{
    QList<pref::BottomNavTab> tabs = pins;
    if (index >= 0 && index < tabs.size())
        tabs.removeAt(index);
    // The cut comes after the removal, so with four pins, removing one keeps the fourth.
    return serializePinnedBottomNavTabs(tabs.mid(0, 3));
}

QString appendedPin(const QList<pref::BottomNavTab> &pins, pref::BottomNavTab tab)
{
    QList<pref::BottomNavTab> tabs = pins;
    // A tab already pinned keeps its place. With three pins present a new one becomes the fourth
    // and is cut off, leaving the stored pins as they were.
    if (!tabs.contains(tab))
        tabs.append(tab);
    return serializePinnedBottomNavTabs(tabs.mid(0, 3));
}

QString bottomTabsSummary(const AppLocalizations &l10n, const QString &stored, const BottomNavTabGates &gates)
{
    QStringList labels;
    for (pref::BottomNavTab tab : gates.resolvePins(stored))
        labels.append(tabLabel(l10n, tab));
    const QString joined = labels.join(QStringLiteral(", "));
    if (!isAutomaticBottomNavTabs(stored))
        return joined;
    if (labels.isEmpty())
        return l10n.bottomNavbarTabsAutomatic();
    return l10n.bottomNavbarTabsAutomatic() + QStringLiteral(" · ") + joined;
}

// Both ranges move in steps of 20: 200 over 10 divisions, and 120 over 6. Changing a bound without
// its divisions changes the step.
SliderRange homeRowsPaddingRange(pref::HomeRowsStyle style)
{
    if (style == pref::HomeRowsStyle::v2)
        return {QStringLiteral("pref_modern_home_rows_padding"), 360, 560, 10};
    return {QStringLiteral("pref_classic_home_rows_padding"), 10, 130, 6};
}

QString playbackTimePreview(const AppLocalizations &l10n, pref::PlaybackTimeSlot slot, bool use24Hour,
                            const QDateTime &now)
{
    using std::chrono::seconds;
    // These two durations must agree with kPlaybackTimePreviewProgress in the header, or the
    // preview's bar and its texts would show different positions.
    return formatPlaybackTimeSlot(l10n, seconds(7113), seconds(2530), slot, use24Hour, 1.0, now);
}

QString segmentActionChoice(const QString &stored, MediaSegmentType type, MediaSegmentAction action)
{
    const MediaSegmentActions actions = parseMediaSegmentActions(stored);
    const auto found = actions.find(type);
    // A type absent from the text counts as doing nothing, so choosing that action for it returns
    // the stored text unchanged.
    const MediaSegmentAction current = found == actions.end() ? MediaSegmentAction::nothing : found->second;
    if (current == action)
        return stored;
    return withMediaSegmentAction(stored, type, action);
}

std::optional<QList<HomeSectionConfig>> withSectionEnabled(QList<HomeSectionConfig> sections,
                                                           pref::HomeSectionType type, bool enabled)
{
    for (HomeSectionConfig &section : sections) {
        if (section.type != type)
            continue;
        // The first section of the type settles the result; later ones of the same type are not
        // looked at.
        if (section.enabled == enabled)
            return std::nullopt;
        section = section.copyWith(enabled);
        return sections;
    }
    // Reached when no section has the type, even if the flag is off: a disabled section is then
    // added and the result counts as a change. In a list of four the new one gets order 4.
    sections.append(HomeSectionConfig::builtin(type, enabled, int(sections.size())));
    return sections;
}

QList<HomeSectionConfig> withSeasonalSection(QList<HomeSectionConfig> sections, bool enabled)
{
    // A seasonal section that is missing goes to the end, unless it is being switched on.
    qsizetype position = sections.size();
    HomeSectionConfig seasonal = HomeSectionConfig::builtin(pref::HomeSectionType::seasonal, false, 0);
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections.at(i).type == pref::HomeSectionType::seasonal) {
            seasonal = sections.takeAt(i);
            position = i;
            break;
        }
    }
    // Only a switch from off to on moves the row; one already on goes back to the index it was
    // taken from. Positions refer to the list without it: [seasonal, resume, a, nextUp, b] becomes
    // [resume, a, nextUp, b], next-up is at 2, and the row goes in at 3, before b. With neither
    // resume nor next-up it goes first.
    if (enabled && !seasonal.enabled) {
        position = 0;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (isBuiltinOf(sections.at(i), pref::HomeSectionType::resume)
                || isBuiltinOf(sections.at(i), pref::HomeSectionType::nextUp))
                position = i + 1;
        }
    }
    sections.insert(position, seasonal.copyWith(enabled));
    // Taking out and inserting shifts the neighbours, so orders are rewritten from 0 to match the
    // list positions.
    for (qsizetype i = 0; i < sections.size(); ++i)
        sections[i] = sections.at(i).copyWith(std::nullopt, int(i));
    return sections;
}

// This order is also the order in which hidden ids are written back.
const QStringList &seasonalHolidayIds()
{
    static const QStringList ids{QStringLiteral("newYear"),      QStringLiteral("valentines"),
                                 QStringLiteral("easter"),       QStringLiteral("pride"),
                                 QStringLiteral("halloween"),    QStringLiteral("thanksgiving"),
                                 QStringLiteral("christmas"),    QStringLiteral("lunarNewYear"),
                                 QStringLiteral("diwali")};
    return ids;
}

// Toggling christmas on "pride, easter" gives "easter,pride,christmas"; toggling pride on that
// gives "easter,christmas". Blank pieces and duplicates vanish on the way.
QString toggledHiddenHolidays(const QString &stored, const QString &id)
{
    QSet<QString> hidden;
    for (const QString &piece : stored.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            hidden.insert(trimmed);
    }
    // remove tells whether the id was present, so one lookup decides between showing and hiding.
    if (!hidden.remove(id))
        hidden.insert(id);
    QStringList kept;
    // Walking the fixed list gives a stable text, which iterating the set would not, as its order
    // is unspecified.
    for (const QString &holiday : seasonalHolidayIds()) {
        if (hidden.contains(holiday))
            kept.append(holiday);
    }
    return kept.join(QLatin1Char(','));
}

pref::HomeSectionType seerrRowSection(pref::SeerrRowType type)
{
    using R = pref::SeerrRowType;
    using H = pref::HomeSectionType;
    switch (type) {
    case R::shortcuts: return H::seerrShortcuts;
    case R::recentRequests: return H::seerrRecentRequests;
    case R::yourWatchlist: return H::seerrWatchlist;
    case R::recentlyAdded: return H::seerrRecentlyAdded;
    case R::trending: return H::seerrTrending;
    case R::popularMovies: return H::seerrPopularMovies;
    case R::movieGenres: return H::seerrMovieGenres;
    case R::upcomingMovies: return H::seerrUpcomingMovies;
    case R::studios: return H::seerrStudios;
    case R::popularSeries: return H::seerrPopularSeries;
    case R::seriesGenres: return H::seerrSeriesGenres;
    case R::upcomingSeries: return H::seerrUpcomingSeries;
    case R::networks: return H::seerrNetworks;
    }
    // Only a value outside the enumerators above gets here.
    return H::seerrTrending;
}

std::optional<QList<HomeSectionConfig>> withSeerrRowSections(QList<HomeSectionConfig> sections,
                                                             const QList<SeerrRowConfig> &rows)
{
    bool changed = false;
    for (const SeerrRowConfig &row : rows) {
        // Each row edits the list left by the row before it, so two missing sections added to a
        // list of five get orders 5 and 6. An empty result means that row changed nothing, and the
        // list carries on as it was.
        if (auto next = withSectionEnabled(sections, seerrRowSection(row.type), row.enabled)) {
            sections = std::move(*next);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return sections;
}

} // namespace tarvo::settings_rules
