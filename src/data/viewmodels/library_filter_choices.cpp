/*
 * Keeps a grid's sort order and filters in memory and writes each change to the preferences under
 * the key given to read(). A change updates the member first and then returns the write as a task
 * for the caller to await, so a query built meanwhile already sees the new choice. Where a setter
 * returns an optional, an empty one means nothing changed and no reload is needed. Feature,
 * quality and source filters are enum lists stored by name, while the other groups are plain
 * string lists.
 */
#include "data/viewmodels/library_filter_choices.h"

#include "preference/user_preferences.h"

#include <typed_preference_store/preference.h>

#include <algorithm>
#include <functional>

namespace tarvo {

namespace {

// Names are stored instead of numbers, so a stored list doesn't depend on the enum's numbering.
template <typename E>
QStringList enumNamesOf(const QList<E> &values)
{
    QStringList out;
    for (E value : values)
        out << enumName(value);
    return out;
}

// The enum values named in a stored list, in declaration order; unknown names are ignored.
template <typename E>
QList<E> enumSetFrom(const QStringList &names)
{
    QList<E> out;
    // Walking the enum instead of the stored names yields each value at most once, even if a name
    // is stored twice. It relies on the enumerators being numbered from 0 without gaps.
    for (int i = 0; i < enumCount<E>(); ++i) {
        if (names.contains(enumName(E(i))))
            out.append(E(i));
    }
    return out;
}

// Removes the value if present, otherwise adds it. Sorting gives the order enumSetFrom() produces,
// so the list is the same before and after a round trip through the preferences: with values 0 and
// 2, toggling 1 gives 0, 1, 2, and toggling 2 then gives 0, 1.
template <typename E>
QList<E> toggled(QList<E> set, E value)
{
    if (set.contains(value))
        set.removeAll(value);
    else
        set.append(value);
    std::sort(set.begin(), set.end());
    return set;
}

// The one mapping from a filter group to its stored list, shared by toggling, clearing one group
// and clearing all. A new group needs a case here, or it would end up in the genre list through
// the final return.
Preference<QStringList> valuePreference(LibraryFilterGroup group, const QString &key)
{
    switch (group) {
    case LibraryFilterGroup::features:
        return UserPreferences::libraryFeatureFilters(key);
    case LibraryFilterGroup::quality:
        return UserPreferences::libraryVideoQualityFilters(key);
    case LibraryFilterGroup::source:
        return UserPreferences::libraryVideoSourceFilters(key);
    case LibraryFilterGroup::genres:
        return UserPreferences::libraryGenreFilters(key);
    case LibraryFilterGroup::ratings:
        return UserPreferences::libraryOfficialRatingFilters(key);
    case LibraryFilterGroup::tags:
        return UserPreferences::libraryTagFilters(key);
    case LibraryFilterGroup::years:
        return UserPreferences::libraryYearFilters(key);
    case LibraryFilterGroup::audioLanguages:
        return UserPreferences::libraryAudioLanguageFilters(key);
    case LibraryFilterGroup::subtitleLanguages:
        return UserPreferences::librarySubtitleLanguageFilters(key);
    }
    // Reached only by a value outside the enumerators above; the function must still return a
    // preference.
    return UserPreferences::libraryGenreFilters(key);
}

// The pointer and key are taken by value because the coroutine's frame has to own them across the
// awaits. The writes run one after another.
QCoro::Task<void> writeClearedFilters(std::shared_ptr<UserPreferences> p, QString key, bool favoritesOnly)
{
    co_await p->set(UserPreferences::libraryPlayedFilter(key), pref::PlayedStatusFilter::all);
    co_await p->set(UserPreferences::libraryLikedFilter(key), pref::LikedStatusFilter::all);
    co_await p->set(UserPreferences::librarySeriesFilter(key), pref::SeriesStatusFilter::all);
    // A favorites-only browse forces this filter on in read() whatever is stored, so clearing
    // there leaves the stored choice for the key untouched.
    if (!favoritesOnly)
        co_await p->set(UserPreferences::libraryFavoriteFilter(key), false);
    // Visits the groups by number, from 0 up to and including subtitleLanguages. A group declared
    // after that one would not be cleared.
    for (int g = 0; g <= int(LibraryFilterGroup::subtitleLanguages); ++g)
        co_await p->set(valuePreference(LibraryFilterGroup(g), key), QStringList());
}

// The cleared filters, written as one batch of notifications.
QCoro::Task<void> persistClearedFilters(std::shared_ptr<UserPreferences> p, QString key, bool favoritesOnly)
{
    if (!p)
        co_return;
    // The lambda is no coroutine itself; it hands copies of its captures to one, so the writes
    // don't depend on the lambda's lifetime.
    const std::function<QCoro::Task<void>()> writes = [p, key, favoritesOnly] {
        return writeClearedFilters(p, key, favoritesOnly);
    };
    co_await p->batchNotifications(writes);
}

} // namespace

LibraryFilterChoices::LibraryFilterChoices(std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
{
}

pref::SortDirection LibraryFilterChoices::otherSortDirection() const
{
    return m_sortDirection == pref::SortDirection::ascending ? pref::SortDirection::descending
                                                             : pref::SortDirection::ascending;
}

QList<int> LibraryFilterChoices::featureFilterValues() const
{
    QList<int> out;
    for (pref::LibraryFeatureFilter value : m_filters.features)
        out << int(value);
    return out;
}

QList<int> LibraryFilterChoices::qualityFilterValues() const
{
    QList<int> out;
    for (pref::LibraryVideoQualityFilter value : m_filters.qualities)
        out << int(value);
    return out;
}

QList<int> LibraryFilterChoices::sourceFilterValues() const
{
    QList<int> out;
    for (pref::LibraryVideoSourceFilter value : m_filters.sources)
        out << int(value);
    return out;
}

// Takes over the key and all stored choices without writing anything. Without preferences the key
// and the favorites flag are still set, and the sort and filters keep the values they had.
void LibraryFilterChoices::read(const QString &key, bool favoritesOnly)
{
    m_key = key;
    m_favoritesOnly = favoritesOnly;
    if (!m_preferences)
        return;
    const UserPreferences &p = *m_preferences;
    m_sortBy = p.get(UserPreferences::librarySortBy(key));
    m_sortDirection = p.get(UserPreferences::librarySortDirection(key));
    m_filters.played = p.get(UserPreferences::libraryPlayedFilter(key));
    m_filters.liked = p.get(UserPreferences::libraryLikedFilter(key));
    m_filters.series = p.get(UserPreferences::librarySeriesFilter(key));
    // The route's flag wins over the stored value: with favoritesOnly set, a stored false still
    // gives true.
    m_filters.favorite = favoritesOnly || p.get(UserPreferences::libraryFavoriteFilter(key));
    // Stored names that match no enumerator are dropped here from the list in memory; the next
    // toggle of the group then writes the list without them.
    m_filters.features = enumSetFrom<pref::LibraryFeatureFilter>(p.get(UserPreferences::libraryFeatureFilters(key)));
    m_filters.qualities =
        enumSetFrom<pref::LibraryVideoQualityFilter>(p.get(UserPreferences::libraryVideoQualityFilters(key)));
    m_filters.sources = enumSetFrom<pref::LibraryVideoSourceFilter>(p.get(UserPreferences::libraryVideoSourceFilters(key)));
    m_filters.genres = p.get(UserPreferences::libraryGenreFilters(key));
    m_filters.officialRatings = p.get(UserPreferences::libraryOfficialRatingFilters(key));
    m_filters.tags = p.get(UserPreferences::libraryTagFilters(key));
    m_filters.years = p.get(UserPreferences::libraryYearFilters(key));
    m_filters.audioLanguages = p.get(UserPreferences::libraryAudioLanguageFilters(key));
    m_filters.subtitleLanguages = p.get(UserPreferences::librarySubtitleLanguageFilters(key));
}

// Choosing the current order again returns no task, which lets the caller skip both the write and
// the reload. The setters below follow the same pattern.
std::optional<QCoro::Task<void>> LibraryFilterChoices::setSortBy(pref::LibrarySortBy sortBy)
{
    if (sortBy == m_sortBy)
        return std::nullopt;
    m_sortBy = sortBy;
    return m_preferences->set(UserPreferences::librarySortBy(m_key), sortBy);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::setSortDirection(pref::SortDirection direction)
{
    if (direction == m_sortDirection)
        return std::nullopt;
    m_sortDirection = direction;
    return m_preferences->set(UserPreferences::librarySortDirection(m_key), direction);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::setPlayedFilter(pref::PlayedStatusFilter filter)
{
    if (filter == m_filters.played)
        return std::nullopt;
    m_filters.played = filter;
    return m_preferences->set(UserPreferences::libraryPlayedFilter(m_key), filter);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::setLikedFilter(pref::LikedStatusFilter filter)
{
    if (filter == m_filters.liked)
        return std::nullopt;
    m_filters.liked = filter;
    return m_preferences->set(UserPreferences::libraryLikedFilter(m_key), filter);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::setSeriesFilter(pref::SeriesStatusFilter filter)
{
    if (filter == m_filters.series)
        return std::nullopt;
    m_filters.series = filter;
    return m_preferences->set(UserPreferences::librarySeriesFilter(m_key), filter);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::setFavoriteFilter(bool on)
{
    // In a favorites-only browse the filter is fixed, so a request to turn it off is ignored like
    // an unchanged value.
    if (m_favoritesOnly || on == m_filters.favorite)
        return std::nullopt;
    m_filters.favorite = on;
    return m_preferences->set(UserPreferences::libraryFavoriteFilter(m_key), on);
}

// A toggle always alters the set, so this and the two below return a plain task instead of an
// optional one. The whole list is rewritten each time.
QCoro::Task<void> LibraryFilterChoices::toggleFeatureFilter(pref::LibraryFeatureFilter value)
{
    m_filters.features = toggled(m_filters.features, value);
    return m_preferences->set(UserPreferences::libraryFeatureFilters(m_key), enumNamesOf(m_filters.features));
}

QCoro::Task<void> LibraryFilterChoices::toggleVideoQualityFilter(pref::LibraryVideoQualityFilter value)
{
    m_filters.qualities = toggled(m_filters.qualities, value);
    return m_preferences->set(UserPreferences::libraryVideoQualityFilters(m_key), enumNamesOf(m_filters.qualities));
}

QCoro::Task<void> LibraryFilterChoices::toggleVideoSourceFilter(pref::LibraryVideoSourceFilter value)
{
    m_filters.sources = toggled(m_filters.sources, value);
    return m_preferences->set(UserPreferences::libraryVideoSourceFilters(m_key), enumNamesOf(m_filters.sources));
}

// The string list behind a group, or null for features, quality and source, whose lists hold enum
// values. The pointer refers into m_filters, so changes through it take effect directly.
QStringList *LibraryFilterChoices::valueSet(LibraryFilterGroup group)
{
    switch (group) {
    case LibraryFilterGroup::genres:
        return &m_filters.genres;
    case LibraryFilterGroup::ratings:
        return &m_filters.officialRatings;
    case LibraryFilterGroup::tags:
        return &m_filters.tags;
    case LibraryFilterGroup::years:
        return &m_filters.years;
    case LibraryFilterGroup::audioLanguages:
        return &m_filters.audioLanguages;
    case LibraryFilterGroup::subtitleLanguages:
        return &m_filters.subtitleLanguages;
    default:
        return nullptr;
    }
}

// Does nothing for the three enum groups, which have toggles of their own. Values stay in the
// order they were chosen: toggling A in the list A, B leaves B, and toggling A again gives B, A.
std::optional<QCoro::Task<void>> LibraryFilterChoices::toggleValueFilter(LibraryFilterGroup group, const QString &value)
{
    QStringList *set = valueSet(group);
    if (!set)
        return std::nullopt;
    if (set->contains(value))
        set->removeAll(value);
    else
        set->append(value);
    return m_preferences->set(valuePreference(group, m_key), *set);
}

std::optional<QCoro::Task<void>> LibraryFilterChoices::clearFilterGroup(LibraryFilterGroup group)
{
    // An empty group needs no write, and the caller no reload.
    if (m_filters.groupIsEmpty(group))
        return std::nullopt;
    switch (group) {
    case LibraryFilterGroup::features:
        m_filters.features.clear();
        break;
    case LibraryFilterGroup::quality:
        m_filters.qualities.clear();
        break;
    case LibraryFilterGroup::source:
        m_filters.sources.clear();
        break;
    default:
        // The enum groups are handled above, so valueSet() returns a list for each of the
        // remaining groups.
        valueSet(group)->clear();
        break;
    }
    return m_preferences->set(valuePreference(group, m_key), QStringList());
}

// Resets every filter in memory at once, then returns the task that writes the same state. The
// sort order is not touched. Unlike clearFilterGroup(), it returns a task even when no filter was
// set.
QCoro::Task<void> LibraryFilterChoices::clearFilters()
{
    LibraryFilterState cleared;
    // Favorites stay on in a favorites-only browse, matching what read() would give.
    cleared.favorite = m_favoritesOnly;
    m_filters = cleared;
    return persistClearedFilters(m_preferences, m_key, m_favoritesOnly);
}

} // namespace tarvo
