/*
 * Declares static functions that turn an id into a typed preference declaration with its own key
 * and default, with no object or state behind them. The result is returned by value, so a caller
 * may keep it or build it again for the same id.
 */
#pragma once

#include "preference/preference_declarations.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// The settings whose key holds an id (a home section's type, a server's or a
// library's id): each call names the declaration of that id. The keys are
// those users' preference files hold.
struct KeyedPreferenceDeclarations {
    // The one function here that takes an enum instead of a text id, and the one whose default
    // depends on its argument.
    static EnumPreference<pref::ImageType> homeRowImageType(pref::HomeSectionType type);
    static Preference<qint64> setupWizardVersionForServer(const QString &serverId);
    static Preference<bool> pluginSyncInitializedForServer(const QString &serverId);
    static EnumPreference<pref::ImageType> libraryImageType(const QString &libraryId);
    static EnumPreference<pref::LibrarySortBy> librarySortBy(const QString &libraryId);
    static EnumPreference<pref::SortDirection> librarySortDirection(const QString &libraryId);
    static EnumPreference<pref::LibraryGroupBy> libraryGroupBy(const QString &libraryId);
    static EnumPreference<pref::LibraryScrollDirection> libraryScrollDirection(const QString &libraryId);
    // The nine filters from here to libraryFeatureFilters hold a list each; the four after them
    // hold a single state.
    static Preference<QStringList> librarySubtitleLanguageFilters(const QString &libraryId);
    static Preference<QStringList> libraryAudioLanguageFilters(const QString &libraryId);
    // Years are kept as text like the other lists, so numbers have to be converted by the caller.
    static Preference<QStringList> libraryYearFilters(const QString &libraryId);
    static Preference<QStringList> libraryTagFilters(const QString &libraryId);
    static Preference<QStringList> libraryOfficialRatingFilters(const QString &libraryId);
    static Preference<QStringList> libraryGenreFilters(const QString &libraryId);
    static Preference<QStringList> libraryVideoSourceFilters(const QString &libraryId);
    static Preference<QStringList> libraryVideoQualityFilters(const QString &libraryId);
    static Preference<QStringList> libraryFeatureFilters(const QString &libraryId);
    static Preference<bool> libraryFavoriteFilter(const QString &libraryId);
    static EnumPreference<pref::SeriesStatusFilter> librarySeriesFilter(const QString &libraryId);
    static EnumPreference<pref::LikedStatusFilter> libraryLikedFilter(const QString &libraryId);
    static EnumPreference<pref::PlayedStatusFilter> libraryPlayedFilter(const QString &libraryId);
};

} // namespace tarvo
