/*
 * Turns home-row settings into the stored list of home sections. A usable "homeSections" list is
 * applied first; otherwise "homeRowOrder" supplies names, and an order that names no known row
 * leads to a fixed default list. Each of these paths adds the built-in types that are absent,
 * numbers the entries by position, saves the list and then copies its switches to the Seerr rows.
 * Some types also have an on/off preference of their own, which the full list writes and the other
 * two paths read.
 */
#include "data/services/plugin_home_sections.h"

#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "preference/seerr_row_config.h"
#include "preference/user_preferences.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace tarvo::plugin_home {

namespace {

using D = PreferenceDeclarations;
using pref::HomeSectionType;
using Json = nlohmann::ordered_json;

// The value none is taken out because it stands for a name that wasn't recognised, not for a row
// that can be shown.
QList<HomeSectionType> sectionTypesInOrder()
{
    QList<HomeSectionType> types = enumValues<HomeSectionType>();
    types.removeAll(HomeSectionType::none);
    return types;
}

bool hasType(const QList<HomeSectionConfig> &list, HomeSectionType type)
{
    return std::any_of(list.begin(), list.end(), [type](const HomeSectionConfig &s) { return s.type == type; });
}

bool isCustomPluginRow(const HomeSectionConfig &s)
{
    return s.kind == pref::HomeSectionKind::pluginDynamic && s.pluginSource == pref::HomeSectionPluginSource::custom;
}

// Completes the list so that each built-in type has an entry. With three entries and next at 3,
// the absent types get orders 3, 4 and so on, and the next free number is returned. Entries
// already present are left alone.
int appendDisabledBuiltinSections(const UserPreferences &preferences, QList<HomeSectionConfig> &list, int next)
{
    for (HomeSectionType type : sectionTypesInOrder()) {
        if (hasType(list, type))
            continue;
        // Seasonal takes its state from its preference; the other added types start switched off.
        const bool enabled = type == HomeSectionType::seasonal && preferences.get(D::seasonalRowEnabled);
        list.append(HomeSectionConfig::builtin(type, enabled, next++));
    }
    return next;
}

// Raises the row count preference to cover the highest enabled row, and never lowers it. With rows
// 1 and 3 enabled and a count of 2, the highest is 3, so the value whose count is 3 is stored. If
// no enum value has exactly that count, the preference stays as it was.
QCoro::Task<void> raiseSinceYouWatchedRowCount(std::shared_ptr<UserPreferences> preferences,
                                               QList<HomeSectionConfig> list)
{
    int highest = 0;
    for (const HomeSectionConfig &s : list) {
        if (s.enabled)
            highest = std::max(highest, pref::sinceYouWatchedRow(s.type));
    }
    if (pref::rowCount(preferences->get(D::sinceYouWatchedNumRows)) >= highest)
        co_return;
    for (pref::SinceYouWatchedNumRows value : enumValues<pref::SinceYouWatchedNumRows>()) {
        if (pref::rowCount(value) == highest) {
            co_await preferences->set(D::sinceYouWatchedNumRows, value);
            co_return;
        }
    }
}

QCoro::Task<void> syncSeerrHomeRows(std::shared_ptr<SeerrPreferences> seerr, QList<HomeSectionConfig> list)
{
    // The Seerr preferences are optional: a null pointer means there are no rows to update.
    if (!seerr)
        co_return;
    // If a type occurs twice in the list, the later entry's switch replaces the earlier one.
    QHash<int, bool> enabledByType;
    for (const HomeSectionConfig &s : list)
        enabledByType.insert(int(s.type), s.enabled);
    QList<SeerrRowConfig> rows = seerr->homeRowsConfig();
    // Only the switches change, and the Seerr rows keep their own sequence. A row whose type isn't
    // in the list is turned off.
    for (SeerrRowConfig &row : rows)
        row.enabled = enabledByType.value(int(pref::homeSectionType(row.type)), false);
    co_await seerr->setHomeRowsConfig(rows);
}

std::optional<HomeSectionConfig> sectionOf(const Json &element)
{
    if (!element.is_object())
        return std::nullopt;
    // HomeSectionConfig reads Qt's JSON types, so the element is written out as text and parsed
    // again.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(element.dump())).object();
    if (!HomeSectionConfig::isSupportedJson(object))
        return std::nullopt;
    try {
        return HomeSectionConfig::fromJson(object);
    } catch (const std::exception &) {
        return std::nullopt; // a value of the wrong kind: the element is left out
    }
}

QCoro::Task<void> applyFullList(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<SeerrPreferences> seerr,
                                QList<HomeSectionConfig> entries)
{
    // A stable sort keeps entries with equal orders in the sequence they arrived in. Orders 5, 1,
    // 5 become 1, first 5, second 5, and the loop below renumbers them 0, 1, 2.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HomeSectionConfig &a, const HomeSectionConfig &b) { return a.order < b.order; });
    QList<HomeSectionConfig> result;
    for (const HomeSectionConfig &entry : entries) {
        result.append(entry.copyWith({}, int(result.size())));
        // The switch of such a type is held twice, in the list and in its own preference, so both
        // are written. A type without a preference lives in the list alone.
        if (const std::optional<Preference<bool>> preference = rowEnabledPreference(entry.type))
            co_await preferences->set(*preference, entry.enabled);
    }
    QSet<QString> serverCustomRows;
    for (const HomeSectionConfig &s : result) {
        if (isCustomPluginRow(s))
            serverCustomRows.insert(s.pluginSection.value_or(QString()));
    }
    // This must run before setHomeSectionsConfig, while the preferences still hold the old list.
    // Custom plugin rows that the incoming list lacks are carried over; with a incoming and a and
    // b stored, only b is appended. Other stored rows are not carried over.
    for (const HomeSectionConfig &local : preferences->homeSectionsConfig()) {
        if (isCustomPluginRow(local) && !serverCustomRows.contains(local.pluginSection.value_or(QString())))
            result.append(local.copyWith({}, int(result.size())));
    }
    appendDisabledBuiltinSections(*preferences, result, int(result.size()));
    co_await raiseSinceYouWatchedRowCount(preferences, result);
    co_await preferences->setHomeSectionsConfig(result);
    co_await syncSeerrHomeRows(seerr, result);
}

// Reads the preference that decides a type's state. When known comes back false, the returned
// false only means that this function has no switch for the type.
bool switchOf(const UserPreferences &preferences, HomeSectionType type, bool *known)
{
    *known = true;
    // The optional is dereferenced unchecked, so each type that isTmdbSectionType accepts must
    // have a case in rowEnabledPreference.
    if (isTmdbSectionType(type))
        return preferences.get(*rowEnabledPreference(type));
    if (type == HomeSectionType::radarrCalendar)
        return preferences.get(D::enableRadarrCalendar);
    if (type == HomeSectionType::sonarrCalendar)
        return preferences.get(D::enableSonarrCalendar);
    *known = false;
    return false;
}

QCoro::Task<void> applyRowOrder(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<SeerrPreferences> seerr,
                                Json order)
{
    // The order can only name built-in types, so plugin rows are set aside here and put back after
    // them.
    QList<HomeSectionConfig> preserved;
    for (const HomeSectionConfig &local : preferences->homeSectionsConfig()) {
        if (local.kind == pref::HomeSectionKind::pluginDynamic)
            preserved.append(local);
    }
    QList<HomeSectionConfig> list;
    for (const Json &name : order) {
        if (!name.is_string())
            co_return; // a malformed order leaves the rows as they are
    }
    for (const Json &name : order) {
        const QString text = QString::fromStdString(name.get<std::string>());
        // This one name is mapped by hand before the general parser is asked.
        const HomeSectionType type = text == QLatin1String("watchlist") ? HomeSectionType::playlists
                                                                         : pref::homeSectionTypeFromSerialized(text);
        // An unknown name is skipped and leaves no gap, since the order comes from the list's
        // size: known, unknown, known gives 0 and 1.
        if (type != HomeSectionType::none)
            list.append(HomeSectionConfig::builtin(type, true, int(list.size())));
    }
    // Reached for an empty array as well as for one with unknown names only.
    if (list.isEmpty()) {
        co_await applyFallbackHomeRows(preferences, seerr, preserved);
        co_return;
    }
    for (HomeSectionType type : sectionTypesInOrder()) {
        bool known = false;
        const bool enabled = switchOf(*preferences, type, &known);
        const auto existing = std::find_if(list.begin(), list.end(), [type](const HomeSectionConfig &s) { return s.type == type; });
        // A named row with its own switch follows that switch, so a TMDB row whose preference is
        // off keeps its place but is disabled. A named row without one stays on. A row that wasn't
        // named goes to the end, on only if its own switch is on.
        if (known && existing != list.end())
            *existing = existing->copyWith(enabled);
        else if (existing == list.end())
            list.append(HomeSectionConfig::builtin(type, known && enabled, int(list.size())));
    }
    for (const HomeSectionConfig &row : preserved)
        list.append(row.copyWith({}, int(list.size())));
    co_await preferences->setHomeSectionsConfig(list);
    co_await syncSeerrHomeRows(seerr, list);
}

} // namespace

// Gives the preference that mirrors a type's switch, or none for a type whose state is kept in the
// section list alone. applyFullList writes through it.
std::optional<Preference<bool>> rowEnabledPreference(HomeSectionType type)
{
    switch (type) {
    case HomeSectionType::tmdbPopularMovies: return D::tmdbPopularMoviesEnabled;
    case HomeSectionType::tmdbTopRatedMovies: return D::tmdbTopRatedMoviesEnabled;
    case HomeSectionType::tmdbNowPlayingMovies: return D::tmdbNowPlayingMoviesEnabled;
    case HomeSectionType::tmdbUpcomingMovies: return D::tmdbUpcomingMoviesEnabled;
    case HomeSectionType::tmdbPopularTv: return D::tmdbPopularTvEnabled;
    case HomeSectionType::tmdbTopRatedTv: return D::tmdbTopRatedTvEnabled;
    case HomeSectionType::tmdbAiringTodayTv: return D::tmdbAiringTodayTvEnabled;
    case HomeSectionType::tmdbOnTheAirTv: return D::tmdbOnTheAirTvEnabled;
    case HomeSectionType::tmdbTrendingMovieDaily: return D::tmdbTrendingMovieDailyEnabled;
    case HomeSectionType::tmdbTrendingMovieWeekly: return D::tmdbTrendingMovieWeeklyEnabled;
    case HomeSectionType::tmdbTrendingTvDaily: return D::tmdbTrendingTvDailyEnabled;
    case HomeSectionType::tmdbTrendingTvWeekly: return D::tmdbTrendingTvWeeklyEnabled;
    case HomeSectionType::tmdbTrendingAllWeekly: return D::tmdbTrendingAllWeeklyEnabled;
    case HomeSectionType::imdbTop250Movies: return D::imdbTop250MoviesEnabled;
    case HomeSectionType::imdbTop250TvShows: return D::imdbTop250TvShowsEnabled;
    case HomeSectionType::imdbMostPopularMovies: return D::imdbMostPopularMoviesEnabled;
    case HomeSectionType::imdbMostPopularTvShows: return D::imdbMostPopularTvShowsEnabled;
    case HomeSectionType::imdbLowestRatedMovies: return D::imdbLowestRatedMoviesEnabled;
    case HomeSectionType::imdbTopEnglishMovies: return D::imdbTopEnglishMoviesEnabled;
    case HomeSectionType::radarrCalendar: return D::enableRadarrCalendar;
    case HomeSectionType::sonarrCalendar: return D::enableSonarrCalendar;
    case HomeSectionType::rewatch: return D::displayRewatchRow;
    case HomeSectionType::seasonal: return D::seasonalRowEnabled;
    case HomeSectionType::sinceYouWatched1: return D::sinceYouWatched1Enabled;
    case HomeSectionType::sinceYouWatched2: return D::sinceYouWatched2Enabled;
    case HomeSectionType::sinceYouWatched3: return D::sinceYouWatched3Enabled;
    case HomeSectionType::sinceYouWatched4: return D::sinceYouWatched4Enabled;
    case HomeSectionType::sinceYouWatched5: return D::sinceYouWatched5Enabled;
    default: return std::nullopt;
    }
}

bool isTmdbSectionType(HomeSectionType type)
{
    // Depends on the declaration order of the enum, with both ends included. A value declared
    // between them counts as TMDB, so moving or inserting values changes the answer.
    return int(type) >= int(HomeSectionType::tmdbPopularMovies) && int(type) <= int(HomeSectionType::tmdbTrendingAllWeekly);
}

QCoro::Task<void> applyHomeSections(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<SeerrPreferences> seerr,
                                    Json settings)
{
    // The iterator points into the settings taken by value, which live in the coroutine frame, so
    // it stays valid across the waits. find() returns end() if the settings aren't an object, and
    // then nothing is applied.
    const auto sections = settings.find("homeSections");
    if (sections != settings.end() && sections->is_array()) {
        QList<HomeSectionConfig> entries;
        for (const Json &element : *sections) {
            if (std::optional<HomeSectionConfig> entry = sectionOf(element))
                entries.append(*entry);
        }
        // A list with no usable element doesn't clear the rows; control goes on to the row order
        // instead.
        if (!entries.isEmpty()) {
            co_await applyFullList(preferences, seerr, entries);
            co_return;
        }
    }
    const auto order = settings.find("homeRowOrder");
    if (order != settings.end() && order->is_array())
        co_await applyRowOrder(preferences, seerr, *order);
}

QCoro::Task<void> applyFallbackHomeRows(std::shared_ptr<UserPreferences> preferences,
                                        std::shared_ptr<SeerrPreferences> seerr, QList<HomeSectionConfig> preserve)
{
    // These three are on whatever the preferences say, and hold orders 0 to 2. The loop skips them
    // so that they aren't added twice.
    QList<HomeSectionConfig> list{HomeSectionConfig::builtin(HomeSectionType::resume, true, 0),
                                  HomeSectionConfig::builtin(HomeSectionType::nextUp, true, 1),
                                  HomeSectionConfig::builtin(HomeSectionType::latestMedia, true, 2)};
    for (HomeSectionType type : sectionTypesInOrder()) {
        if (type == HomeSectionType::resume || type == HomeSectionType::nextUp || type == HomeSectionType::latestMedia)
            continue;
        bool known = false;
        // The known flag isn't needed here, because a type without a switch already comes back as
        // false.
        bool enabled = switchOf(*preferences, type, &known);
        // switchOf doesn't cover seasonal, so its preference is read separately.
        if (type == HomeSectionType::seasonal)
            enabled = preferences->get(D::seasonalRowEnabled);
        list.append(HomeSectionConfig::builtin(type, enabled, int(list.size())));
    }
    // Rows handed in by the caller follow the built-in ones and are renumbered to continue from
    // them.
    for (const HomeSectionConfig &row : preserve)
        list.append(row.copyWith({}, int(list.size())));
    co_await preferences->setHomeSectionsConfig(list);
    co_await syncSeerrHomeRows(seerr, list);
}

} // namespace tarvo::plugin_home
