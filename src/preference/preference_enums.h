#pragma once

// The preference enums with the data some of their values carry and the few
// operations the enum file offers.

#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::pref {

QString codecId(PassthroughCodec codec);          // "ac3", "eac3", "dts", "dtshd", "truehd"
QString outputId(AudioPassthroughOutput output);  // "platform", "iec"

struct VideoSize {
    int width = 0;
    int height = 0;
};
VideoSize videoSize(MaxVideoResolution resolution); // auto: 0 x 0

// Episodes in a row before the player asks whether anyone is still watching;
// 0 never asks.
int episodeCount(StillWatchingBehavior behavior);

// Seconds after which a skip prompt hides; 0 keeps it.
int autoHideSeconds(MediaSegmentAutoHide autoHide);

double scaleFactor(DesktopUiScale scale);

struct SwipeThresholds {
    double first = 0;
    double second = 0;
};
SwipeThresholds swipeThresholds(SiriRemoteSwipeSensitivity sensitivity);

// 32-bit ARGB.
quint32 color(AppTheme theme);

int durationMs(PageTransitionSpeed speed);
int durationMs(NavigationAnimationSpeed speed);
int durationMs(ModernCardTransitionSpeed speed);

// Card heights in logical pixels; a poster is two thirds as wide as high, a
// landscape card sixteen ninths.
int posterHeight(PosterSize size);
int landscapeHeight(PosterSize size);
double posterWidth(PosterSize size);
double landscapeWidth(PosterSize size);

int rowCount(SinceYouWatchedNumRows rows);
QString displayName(SinceYouWatchedNumRows rows);

int idleMinutes(ScreensaverTimeout timeout);
int resultCount(SeerrFetchLimit limit);

QString label(ChannelSortBy sortBy);
QString serverValue(SortDirection direction); // "Ascending", "Descending"

QStringList itemTypes(GenresRowItemFilter filter);
QString label(GenresRowItemFilter filter);

QString serverValue(LibraryVideoSourceFilter filter); // "Dvd", "BluRay", "Iso"
QString label(LibraryVideoSourceFilter filter);

QString serverSortKey(LibrarySortBy sortBy);
QString label(LibrarySortBy sortBy);
// Values whose order no server sort produces (playlist order, my rating).
bool isClientSideSort(LibrarySortBy sortBy);
// Every value but the client-side ones, in declaration order.
QList<LibrarySortBy> librarySortByItemsApiValues();

// What the sort menu of a library offers.
struct LibrarySortContext {
    bool isBookLibrary = false;
    bool isHomeVideoOrMixedLibrary = false;
    bool isMovieOrSeriesLibrary = false;
    bool isBrowsingMusic = false;
    bool isSeriesLibrary = false;
    bool isBrowsingSongs = false;
    bool supportsRatingSort = false;
};
QList<LibrarySortBy> librarySortByOptionsFor(const LibrarySortContext &context);

// The text under which a home section is stored ("latestmedia",
// "smalllibrarytiles", "seerr_recent_requests", ...).
QString serializedId(HomeSectionType type);
// "watchlist" is the old id of playlists; unknown ids give none.
HomeSectionType homeSectionTypeFromSerialized(const QString &id);
// 1 to 5 for the since-you-watched rows, else 0.
int sinceYouWatchedRow(HomeSectionType type);

// Server item types of a favourites filter; none for all.
std::optional<QStringList> itemTypes(FavoriteTypeFilter filter);
FavoriteTypeFilter favoriteTypeFilterFromRowId(const QString &rowId);

} // namespace tarvo::pref
