/*
 * Builds preference declarations on demand for settings that exist once per home section type,
 * server or library. Each function joins a fixed key prefix with the id it is given, pairs the key
 * with a default and returns the new declaration by value; nothing is cached or looked up here.
 * Two calls with the same id therefore describe the same stored value, and different ids under one
 * prefix give different keys. None of these keys is in the table of allPreferenceDeclarations(),
 * so findPreferenceDeclaration() does not know them.
 */
#include "preference/keyed_preference_declarations.h"

#include "preference/preference_enums.h"

namespace tarvo {

using namespace pref;

// serializedId() supplies the end of the key, so a changed text for a section type would leave the
// value stored under the former text unread. Only libraryTilesSmall starts with thumb; other
// section types, also ones added later, start with poster.
EnumPreference<ImageType> KeyedPreferenceDeclarations::homeRowImageType(HomeSectionType type)
{
    return {QStringLiteral("homeRowImageType_") + serializedId(type),
            type == HomeSectionType::libraryTilesSmall ? ImageType::thumb : ImageType::poster};
}

Preference<qint64> KeyedPreferenceDeclarations::setupWizardVersionForServer(const QString &serverId)
{
    return {QStringLiteral("pref_setup_wizard_version_") + serverId, 0};
}

// This flag is held for each server, apart from the app-wide switch
// PreferenceDeclarations::pluginSyncEnabled.
Preference<bool> KeyedPreferenceDeclarations::pluginSyncInitializedForServer(const QString &serverId)
{
    return {QStringLiteral("pref_plugin_sync_initialized_") + serverId, false};
}

EnumPreference<ImageType> KeyedPreferenceDeclarations::libraryImageType(const QString &id)
{
    return {QStringLiteral("library_image_type_") + id, ImageType::poster};
}

EnumPreference<LibrarySortBy> KeyedPreferenceDeclarations::librarySortBy(const QString &id)
{
    // For a library with the id abc the key is library_sort_by_abc, with name as the default until
    // something is stored there.
    return {QStringLiteral("library_sort_by_") + id, LibrarySortBy::name};
}

EnumPreference<SortDirection> KeyedPreferenceDeclarations::librarySortDirection(const QString &id)
{
    return {QStringLiteral("library_sort_dir_") + id, SortDirection::ascending};
}

EnumPreference<LibraryGroupBy> KeyedPreferenceDeclarations::libraryGroupBy(const QString &id)
{
    return {QStringLiteral("library_group_by_") + id, LibraryGroupBy::none};
}

EnumPreference<LibraryScrollDirection> KeyedPreferenceDeclarations::libraryScrollDirection(const QString &id)
{
    return {QStringLiteral("library_scroll_dir_") + id, LibraryScrollDirection::vertical};
}

Preference<QStringList> KeyedPreferenceDeclarations::librarySubtitleLanguageFilters(const QString &id)
{
    return {QStringLiteral("library_subtitle_language_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryAudioLanguageFilters(const QString &id)
{
    return {QStringLiteral("library_audio_language_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryYearFilters(const QString &id)
{
    return {QStringLiteral("library_year_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryTagFilters(const QString &id)
{
    return {QStringLiteral("library_tag_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryOfficialRatingFilters(const QString &id)
{
    return {QStringLiteral("library_official_rating_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryGenreFilters(const QString &id)
{
    return {QStringLiteral("library_genre_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryVideoSourceFilters(const QString &id)
{
    return {QStringLiteral("library_video_source_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryVideoQualityFilters(const QString &id)
{
    return {QStringLiteral("library_video_quality_filters_") + id, {}};
}

Preference<QStringList> KeyedPreferenceDeclarations::libraryFeatureFilters(const QString &id)
{
    return {QStringLiteral("library_feature_filters_") + id, {}};
}

// A flag has two states only, whereas the series, liked and played filters below use enums whose
// default is all.
Preference<bool> KeyedPreferenceDeclarations::libraryFavoriteFilter(const QString &id)
{
    return {QStringLiteral("library_fav_filter_") + id, false};
}

EnumPreference<SeriesStatusFilter> KeyedPreferenceDeclarations::librarySeriesFilter(const QString &id)
{
    return {QStringLiteral("library_series_filter_") + id, SeriesStatusFilter::all};
}

EnumPreference<LikedStatusFilter> KeyedPreferenceDeclarations::libraryLikedFilter(const QString &id)
{
    return {QStringLiteral("library_liked_filter_") + id, LikedStatusFilter::all};
}

EnumPreference<PlayedStatusFilter> KeyedPreferenceDeclarations::libraryPlayedFilter(const QString &id)
{
    return {QStringLiteral("library_played_filter_") + id, PlayedStatusFilter::all};
}

} // namespace tarvo
