#pragma once

// The sort and the filters of a library grid, kept per library in the
// preferences. Each change returns the write that keeps it, for the view
// model to await before it reloads (`LibraryBrowseViewModel::reloadAfter`).
// QML reads the choices here (`viewModel.choices.sortBy`), as the numbers of
// their preference enums; the view model publishes them with its own
// properties.

#include "data/viewmodels/library_query.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class UserPreferences;

class LibraryFilterChoices : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sortBy READ sortByValue NOTIFY sortChanged)
    Q_PROPERTY(Direction sortDirection READ sortDirectionEnum NOTIFY sortChanged)
    Q_PROPERTY(int playedFilter READ playedFilterValue NOTIFY filtersChanged)
    Q_PROPERTY(int likedFilter READ likedFilterValue NOTIFY filtersChanged)
    Q_PROPERTY(int seriesFilter READ seriesFilterValue NOTIFY filtersChanged)
    Q_PROPERTY(bool favoriteFilter READ favoriteFilter NOTIFY filtersChanged)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY filtersChanged)
    Q_PROPERTY(QList<int> featureFilters READ featureFilterValues NOTIFY filtersChanged)
    Q_PROPERTY(QList<int> qualityFilters READ qualityFilterValues NOTIFY filtersChanged)
    Q_PROPERTY(QList<int> sourceFilters READ sourceFilterValues NOTIFY filtersChanged)
    Q_PROPERTY(QStringList genreFilters READ genreFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList officialRatingFilters READ officialRatingFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList tagFilters READ tagFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList yearFilters READ yearFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList audioLanguageFilters READ audioLanguageFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList subtitleLanguageFilters READ subtitleLanguageFilters NOTIFY filtersChanged)

public:
    // What QML compares the direction with, each value the one of the
    // preference it stands for.
    enum class Direction {
        Ascending = int(pref::SortDirection::ascending),
        Descending = int(pref::SortDirection::descending),
    };
    Q_ENUM(Direction)

    explicit LibraryFilterChoices(std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);

    // Reads the choices kept under the library's key; a favourites browse
    // keeps its favourite filter on.
    void read(const QString &key, bool favoritesOnly);

    pref::LibrarySortBy sortBy() const { return m_sortBy; }
    pref::SortDirection sortDirection() const { return m_sortDirection; }
    const LibraryFilterState &filters() const { return m_filters; }
    // The other direction than the current one.
    pref::SortDirection otherSortDirection() const;
    bool hasActiveFilters() const { return m_filters.hasActive(m_favoritesOnly); }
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

    // ---- as QML reads them ----
    int sortByValue() const { return int(m_sortBy); }
    Direction sortDirectionEnum() const { return Direction(m_sortDirection); }
    int playedFilterValue() const { return int(m_filters.played); }
    int likedFilterValue() const { return int(m_filters.liked); }
    int seriesFilterValue() const { return int(m_filters.series); }
    bool favoriteFilter() const { return m_filters.favorite; }
    QList<int> featureFilterValues() const;
    QList<int> qualityFilterValues() const;
    QList<int> sourceFilterValues() const;
    QStringList genreFilters() const { return m_filters.genres; }
    QStringList officialRatingFilters() const { return m_filters.officialRatings; }
    QStringList tagFilters() const { return m_filters.tags; }
    QStringList yearFilters() const { return m_filters.years; }
    QStringList audioLanguageFilters() const { return m_filters.audioLanguages; }
    QStringList subtitleLanguageFilters() const { return m_filters.subtitleLanguages; }

    // Emits the signals of the properties that moved since the last look.
    void publish() { m_notifier.publish(); }
    void startNotifier() { m_notifier.start(); }

signals:
    // The sort option and its direction change together in the dialog.
    void sortChanged();
    void filtersChanged();

private:
    QStringList *valueSet(LibraryFilterGroup group);

    std::shared_ptr<UserPreferences> m_preferences;
    QString m_key;
    bool m_favoritesOnly = false;
    pref::LibrarySortBy m_sortBy = pref::LibrarySortBy::name;
    pref::SortDirection m_sortDirection = pref::SortDirection::ascending;
    LibraryFilterState m_filters;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
