#pragma once

// The sort and the filters of a library grid, kept per library in the
// preferences. Each change returns the write that keeps it, for the view
// model to await before it reloads.

#include "data/viewmodels/library_query.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class UserPreferences;

class LibraryFilterChoices {
public:
    explicit LibraryFilterChoices(std::shared_ptr<UserPreferences> preferences);

    // Reads the choices kept under the library's key; a favourites browse
    // keeps its favourite filter on.
    void read(const QString &key, bool favoritesOnly);

    pref::LibrarySortBy sortBy() const { return m_sortBy; }
    pref::SortDirection sortDirection() const { return m_sortDirection; }
    const LibraryFilterState &filters() const { return m_filters; }
    // The order a load falls back to when the kept one is not offered; not kept.
    void fallBackToSort(pref::LibrarySortBy sortBy) { m_sortBy = sortBy; }

    // None when the choice is the current one.
    std::optional<QCoro::Task<void>> setSortBy(pref::LibrarySortBy sortBy);
    std::optional<QCoro::Task<void>> setSortDirection(pref::SortDirection direction);
    std::optional<QCoro::Task<void>> setPlayedFilter(pref::PlayedStatusFilter filter);
    std::optional<QCoro::Task<void>> setLikedFilter(pref::LikedStatusFilter filter);
    std::optional<QCoro::Task<void>> setSeriesFilter(pref::SeriesStatusFilter filter);
    std::optional<QCoro::Task<void>> setFavoriteFilter(bool on);
    QCoro::Task<void> toggleFeatureFilter(pref::LibraryFeatureFilter value);
    QCoro::Task<void> toggleVideoQualityFilter(pref::LibraryVideoQualityFilter value);
    QCoro::Task<void> toggleVideoSourceFilter(pref::LibraryVideoSourceFilter value);
    // A text value of a set-valued group; none for a group of enum values.
    std::optional<QCoro::Task<void>> toggleValueFilter(LibraryFilterGroup group, const QString &value);
    // None when the group is empty already.
    std::optional<QCoro::Task<void>> clearFilterGroup(LibraryFilterGroup group);
    // Every filter off (the favourite one of a favourites browse stays on),
    // written as one batch of notifications.
    QCoro::Task<void> clearFilters();

private:
    QStringList *valueSet(LibraryFilterGroup group);

    std::shared_ptr<UserPreferences> m_preferences;
    QString m_key;
    bool m_favoritesOnly = false;
    pref::LibrarySortBy m_sortBy = pref::LibrarySortBy::name;
    pref::SortDirection m_sortDirection = pref::SortDirection::ascending;
    LibraryFilterState m_filters;
};

} // namespace tarvo
