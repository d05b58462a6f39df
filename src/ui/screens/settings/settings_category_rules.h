#pragma once

// The rules behind the settings category screens: which rows a screen shows
// for the device, the plugin and the other settings, and what a row's choice
// writes (home-section switches, the seasonal row's place, hidden holidays,
// segment actions, custom-row addresses, bottom-bar pins). The screens' QML
// asks these through SettingsCategoryModel; tests call them directly.

#include "data/models/media_segment.h"
#include "preference/bottom_nav_tabs.h"
#include "preference/home_section_config.h"
#include "preference/preference_enum_types.h"
#include "preference/seerr_row_config.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tarvo {

class AppLocalizations;

// Rows that a category screen shows only under a condition
// (`SettingsRow.GlassQuality` in QML).
namespace SettingsRows {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsRow)
enum class Row {
    // General style
    GlassQuality, KeyboardSection, ControllerSection, FocusExpansion, ScrollSensitivity, AnimationSection,
    ModernCardSpeeds,
    // Navigation
    BottomNavbarStyle, BottomNavbarTabs, BottomNavbarButtonsNote, NavbarAlwaysExpanded, ShuffleContentType,
    GenresButton, FavoritesButton, LiveTvButton, LibrariesButton, FolderViewButton, SeerrButton, DownloadsButton,
    FriendsButton,
    // Home screen
    ModernCardsOnMyMedia, FullScreenRows, HomeRowInfoOverlay, PerRowImageType, ExternalHomeRows,
    HomeRowsPaddingEnabled,
    // Playback hub and video playback
    OfflineDownloads, EmulatorCores, DownloadedGames, ScrollWheelAction, OsdLockAndSwipe, TrickplayDetails,
    // Automation and queue
    SegmentCountdown, SegmentAutoHide, NextUpTimeout, ReplaceSkipOutro,
    // Audio
    PassthroughSection,
    // Personalization, details, integrations, external lists, calendars
    Screensaver, DetailExpandedTabs, DetailSeriesThumbnails, DetailBlurSlider, Achievements, ExternalLists,
    UpcomingCalendars, SeerrLists, RadarrDetails, SonarrDetails, MergeCalendarsEnabled,
};
Q_ENUM_NS(Row)
} // namespace SettingsRows

namespace settings_rules {

// An enum value by its stored name.
template <class E>
std::optional<E> enumNamed(const QString &name)
{
    const auto &names = EnumTraits<E>::names;
    const auto found = std::find_if(names.begin(), names.end(), [&](const char *n) { return name == QLatin1String(n); });
    if (found == names.end())
        return std::nullopt;
    return E(found - names.begin());
}

using SettingsRow = SettingsRows::Row;

enum class DeviceLayout { tv, desktop, phone };

// What the gates read, taken once per build of a screen.
struct SettingsRowContext {
    DeviceLayout layout = DeviceLayout::desktop;
    bool glassTheme = false;
    pref::HomeRowsStyle homeRowsStyle = pref::HomeRowsStyle::v2;
    bool fullScreenRows = false;
    bool homeRowInfoOverlay = false;
    pref::NavbarPosition navbarPosition = pref::NavbarPosition::top;
    QList<pref::BottomNavTab> pinnedTabs; // the bar's pins while it is in use
    bool showShuffleButton = true;
    bool seerrEnabled = false;   // the user's own request-service switch
    bool seerrAvailable = false; // the companion plugin offers the service
    bool socialAvailable = false;
    bool achievementsAvailable = false;
    bool nativeEmulator = true;
    bool coreBuildTarget = false;
    QString segmentActions = QString::fromLatin1(kDefaultMediaSegmentActions);
    pref::NextUpBehavior nextUp = pref::NextUpBehavior::extended;
    pref::TrickplayMode trickplayMode = pref::TrickplayMode::single;
    pref::AudioPassthroughMode passthroughMode = pref::AudioPassthroughMode::auto_;
    pref::DetailScreenStyle detailStyle = pref::DetailScreenStyle::modern;
    bool downloadManagersChecked = false;
    bool radarrKnown = false;
    bool sonarrKnown = false;
    bool radarrCalendar = false;
    bool sonarrCalendar = false;
};

bool bottomBarInUse(const SettingsRowContext &context);
bool isRowShown(SettingsRow row, const SettingsRowContext &context);

// A stored bottom position on a device that may not use the bottom bar is
// put back to the top bar.
bool bottomPositionNeedsRepair(pref::NavbarPosition stored, DeviceLayout layout);
// The navigation positions offered: top and left, and bottom on a phone.
QList<pref::NavbarPosition> offeredNavbarPositions(DeviceLayout layout);

// The bottom bar's tabs as the tabs screen lists them: when automatic the
// gates' choice, else every parsed pin, offered or not.
QList<pref::BottomNavTab> listedPinnedTabs(const QString &stored, const BottomNavTabGates &gates);
// The stored text after moving the pin at `from` to `to`; after removing
// the pin at `index`; after appending `tab` (at most three kept).
QString movedPins(const QList<pref::BottomNavTab> &pins, int from, int to);
QString removedPin(const QList<pref::BottomNavTab> &pins, int index);
QString appendedPin(const QList<pref::BottomNavTab> &pins, pref::BottomNavTab tab);
// The tabs row's subtitle on the navigation screen: the resolved labels,
// after the automatic text when nothing valid is pinned.
QString bottomTabsSummary(const AppLocalizations &l10n, const QString &stored, const BottomNavTabGates &gates);

// The home rows' spacing slider of a style: its preference and range.
struct SliderRange {
    QString key;
    int minimum = 0;
    int maximum = 0;
    int divisions = 0;
    bool operator==(const SliderRange &) const = default;
};
SliderRange homeRowsPaddingRange(pref::HomeRowsStyle style);

// What the time-layout preview shows in one place: the sample position 42:10
// of 1:58:33.
QString playbackTimePreview(const AppLocalizations &l10n, pref::PlaybackTimeSlot slot, bool use24Hour,
                            const QDateTime &now = QDateTime::currentDateTime());
inline constexpr double kPlaybackTimePreviewProgress = 2530.0 / 7113.0;

// The text a segment row's choice stores: the stored text itself when the
// type already has that action.
QString segmentActionChoice(const QString &stored, MediaSegmentType type, MediaSegmentAction action);

// One built-in home section switched on or off (calendars, charts): the
// first section of the type takes the flag, or a new built-in one is
// appended with order = the old length. Empty when nothing changes.
std::optional<QList<HomeSectionConfig>> withSectionEnabled(QList<HomeSectionConfig> sections,
                                                           pref::HomeSectionType type, bool enabled);
// The home section a request-service row stands for, and the sections after
// the service's rows were stored: every row's section takes its flag, a
// missing one is appended (order = the length then). Empty when none changed.
pref::HomeSectionType seerrRowSection(pref::SeerrRowType type);
std::optional<QList<HomeSectionConfig>> withSeerrRowSections(QList<HomeSectionConfig> sections,
                                                             const QList<SeerrRowConfig> &rows);
// The seasonal row switched: switched on from off it moves to just after the
// last built-in resume or next-up section; every order is renumbered.
QList<HomeSectionConfig> withSeasonalSection(QList<HomeSectionConfig> sections, bool enabled);

// The seasonal row's holidays in their fixed order, and the hidden list
// after toggling one (ids outside the list dropped).
const QStringList &seasonalHolidayIds();
QString toggledHiddenHolidays(const QString &stored, const QString &id);

} // namespace settings_rules
} // namespace tarvo
