/*
 * Computes the sizes and positions of the home rows from the row and the settings, without drawing
 * anything. Classification helpers decide whether a row is modern, classic or made of square
 * tiles; card sizes follow from that, row heights from the card sizes, and extents and scroll
 * offsets from the heights. Several functions derive the same distance separately, such as the
 * navigation inset and the overlay height, so a changed constant has to be changed in each of them
 * or their results stop agreeing. The texts that go with rows, such as subtitles and metadata
 * lines, are made here too.
 */
#include "ui/screens/home/home_row_geometry.h"

#include "data/text/time_labels.h"

#include "data/models/aggregated_item.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/top_toolbar_state.h"


#include <algorithm>
#include <cmath>

namespace tarvo::home {

namespace {

// About 5.4, so a banner card at a landscape height of 110 is some 595 wide.
constexpr double kBannerAspect = 1000.0 / 185.0;
constexpr double kWide = 16.0 / 9.0;

// These rows skip the modern and classic sizing: their side comes from squareTileSide whatever the
// items are. Rows of type libraryTiles are not among them.
bool isSquareTileRow(const HomeRow &row)
{
    return row.rowType == HomeRowType::liveTv || row.rowType == HomeRowType::libraryTilesSmall;
}

bool isMusicLike(std::string_view type)
{
    return type == "MusicAlbum" || type == "MusicArtist" || type == "Audio" || type == "Playlist" || type == "Person";
}

} // namespace

PosterHeights posterHeights(pref::PosterSize size)
{
    switch (size) {
    case pref::PosterSize::small: return {120, 88};
    case pref::PosterSize::medium: return {150, 110};
    case pref::PosterSize::large: return {180, 132};
    case pref::PosterSize::extraLarge: return {210, 154};
    }
    // Catches a value that matches no case and gives it the medium heights.
    return {150, 110};
}

double uiScaleFactor(pref::DesktopUiScale scale)
{
    switch (scale) {
    case pref::DesktopUiScale::small: return 0.9;
    case pref::DesktopUiScale::medium: return 1.0;
    case pref::DesktopUiScale::large: return 1.15;
    case pref::DesktopUiScale::extraLarge: return 1.3;
    case pref::DesktopUiScale::grandparents: return 1.45;
    case pref::DesktopUiScale::greatGrandparents: return 1.6;
    }
    return 1.0;
}

// The modern style uses small until a choice is stored. modernCardSizes doubles the portrait
// height, so a small 120 still comes out at 240, above a classic medium card of 150.
pref::PosterSize posterSizeInUse(bool modernStyle, bool stored, pref::PosterSize preference)
{
    return modernStyle && !stored ? pref::PosterSize::small : preference;
}

// Matches whole ids, unlike rowSubtitle, which accepts the seerr_ prefix. Other seerr_ rows are
// therefore sized like ordinary rows.
bool isSeerrFilterRow(const HomeRow &row)
{
    static const QStringList ids = {QStringLiteral("seerr_shortcuts"), QStringLiteral("seerr_movie_genres"),
                                    QStringLiteral("seerr_series_genres"), QStringLiteral("seerr_studios"),
                                    QStringLiteral("seerr_networks")};
    return ids.contains(row.id);
}

// Studios need both the type and the exact id, so a studios row under another id can still be
// modern.
bool isWideArtworkRow(const HomeRow &row)
{
    return isSeerrFilterRow(row) || (row.rowType == HomeRowType::studios && row.id == QLatin1String("studios"));
}

bool isRowModern(const HomeRow &row, const Settings &s) { return s.modernStyle && !isWideArtworkRow(row); }

bool isLibraryTileRow(const HomeRow &row)
{
    return row.rowType == HomeRowType::libraryTiles || row.rowType == HomeRowType::libraryTilesSmall;
}

// True when a modern library row shows its cards at the expanded width from the start.
// modernCardSizes then returns that width for the first card, and buildRowEntry skips the
// expansion on focus.
bool isModernMyMediaStatic(const HomeRow &row, const Settings &s)
{
    return isRowModern(row, s) && isLibraryTileRow(row) && !s.modernCardsOnMyMedia;
}

bool isLatestMusicRow(const HomeRow &row)
{
    // The empty test is needed because all_of is true for an empty list, which would make a row
    // without items count as music.
    if (row.rowType != HomeRowType::latestMedia || row.items.empty())
        return false;
    return std::all_of(row.items.begin(), row.items.end(), [](const AggregatedItem &item) {
        const std::string_view type = item.rawType();
        return type == "Audio" || type == "MusicAlbum" || type == "MusicArtist";
    });
}

// The phone test overrides the stored preference, so code that has seen this return true needn't
// consider phones.
bool fullScreenRows(const Settings &s) { return !s.phone() && s.fullScreenRowsPreference; }

bool showInfoOverlay(const Settings &s) { return !s.phone() && !s.modernStyle && s.infoOverlayPreference; }

bool mediaBarEnabledByMode(const Settings &s) { return !s.mediaBarMode.isEmpty() && s.mediaBarMode != QLatin1String("off"); }
bool isBannerMode(const Settings &s) { return s.mediaBarMode == QLatin1String("banner"); }
bool isQuastelMode(const Settings &s) { return s.mediaBarMode == QLatin1String("quastel"); }
bool isBookshelfMode(const Settings &s)
{
    return s.mediaBarMode == QLatin1String("bookshelf") || s.mediaBarMode == QLatin1String("gallery");
}

// The factors multiply: at UI scale 1 a wide artwork row in the modern style gets 2.5, and 2.0 on
// a TV. This brings its classic-sized cards near the modern ones: a landscape height of 110
// becomes 275, beside a modern card of 300 from a portrait height of 150.
double rowPlatformScale(const HomeRow &row, const Settings &s)
{
    double scale = s.uiScale;
    if (s.tv())
        scale *= 0.8;
    if (s.modernStyle && isWideArtworkRow(row))
        scale *= 2.5;
    return scale;
}

// A portrait height of 150 at scale 1 gives 150 on the desktop and 120 on a TV. The 0.8 repeats
// the TV factor of rowPlatformScale.
double squareTileSide(const Settings &s) { return s.poster.portrait * s.uiScale * (s.tv() ? 0.8 : 1.0); }

// Adds a focused card's growth on one side, half of its extra width, to a base gap of 12. A card
// 200 wide gets 12 + 200 * 0.05 / 2 = 17, or 24 on a TV.
double rowItemSpacing(const Settings &s, double cardWidth)
{
    if (!s.cardFocusExpansion || s.phone())
        return 12;
    const double scale = s.tv() ? 1.12 : 1.05;
    return 12 + cardWidth * (scale - 1) / 2;
}

// Uses the same growth factors as rowItemSpacing, but over the full card height: 15 for a card 300
// high, or 36 on a TV.
double focusHeadroom(const Settings &s, double cardHeight)
{
    if (!s.cardFocusExpansion || s.phone())
        return 0;
    return cardHeight * (s.tv() ? 0.12 : 0.05);
}

// Full-screen rows take their height from the screen, and library rows get their padding in
// staticRowHeight, so both return 0 here.
double classicRowPadding(const HomeRow &row, const Settings &s)
{
    if (fullScreenRows(s) || isLibraryTileRow(row))
        return 0;
    return s.classicPadding;
}

// The result is unscaled, and callers multiply it by the UI scale. The library row test comes
// first, so its 38 applies on phones too.
double modernTextAllowance(const HomeRow &row, const Settings &s)
{
    if (row.rowType == HomeRowType::libraryTiles)
        return 38;
    if (s.phone())
        return 50;
    return 175 + (s.additionalRatings ? 8 : 0);
}

// Settings come before the row's type: a configured section with the row's id decides, and one of
// type none yields no type without a look at the switch below.
std::optional<pref::HomeSectionType> sectionTypeForRow(const HomeRow &row, const Settings &s)
{
    using T = pref::HomeSectionType;
    for (const HomeSectionConfig &config : s.sections) {
        if (config.stableId() == row.id)
            return config.type == T::none ? std::nullopt : std::optional<T>(config.type);
    }
    switch (row.rowType) {
    case HomeRowType::resume: return T::resume;
    case HomeRowType::nextUp: return T::nextUp;
    case HomeRowType::latestMedia: return T::latestMedia;
    case HomeRowType::collections: return T::collections;
    case HomeRowType::genres: return T::genres;
    case HomeRowType::studios: return T::studios;
    case HomeRowType::playlists: return T::playlists;
    case HomeRowType::liveTv: return T::liveTv;
    case HomeRowType::activeRecordings: return T::activeRecordings;
    case HomeRowType::recentlyReleased: return T::recentlyReleased;
    case HomeRowType::libraryTiles: return T::libraryTilesSmall;
    // Favourites rows share one row type, so the id tells them apart. An id outside the table
    // falls back to latestMedia.
    case HomeRowType::favorites: {
        static const QHash<QString, T> byId = {
            {QStringLiteral("favorites_movies"), T::favoriteMovies},
            {QStringLiteral("favorites_series"), T::favoriteSeries},
            {QStringLiteral("favorites_episodes"), T::favoriteEpisodes},
            {QStringLiteral("favorites_people"), T::favoritePeople},
            {QStringLiteral("favorites_artists"), T::favoriteArtists},
            {QStringLiteral("favorites_musicvideos"), T::favoriteMusicVideos},
            {QStringLiteral("favorites_albums"), T::favoriteAlbums},
            {QStringLiteral("favorites_songs"), T::favoriteSongs},
        };
        return byId.value(row.id, T::latestMedia);
    }
    default: return std::nullopt;
    }
}

// The first match wins. Audio, filter and latest-music rows have fixed image types that neither
// the universal override nor a section setting can change. After them comes the override, then the
// section's own choice, then poster, which also applies when no callback is set.
pref::ImageType rowImageType(const HomeRow &row, const Settings &s)
{
    if (row.isAudio)
        return pref::ImageType::poster;
    if (isSeerrFilterRow(row))
        return pref::ImageType::thumb;
    if (isLatestMusicRow(row))
        return pref::ImageType::poster;
    if (s.universalImageOverride)
        return s.universalImageType;
    if (const auto section = sectionTypeForRow(row, s))
        return s.sectionImageType ? s.sectionImageType(*section) : pref::ImageType::poster;
    return pref::ImageType::poster;
}

// The row comes before the item: audio and live TV favourites rows are square and filter rows 16:9
// whatever the image type. Otherwise the type decides, with exceptions by item: an album shown as
// thumb gives 1 rather than 1.78, and a studio shown as poster 1.78 rather than 0.67.
double aspectRatioForRowItem(const AggregatedItem &item, const HomeRow &row, pref::ImageType type)
{
    if (row.isAudio || row.rowType == HomeRowType::liveTvFavorites)
        return 1;
    if (isSeerrFilterRow(row))
        return kWide;
    const std::string_view itemType = item.rawType();
    switch (type) {
    case pref::ImageType::banner: return kBannerAspect;
    case pref::ImageType::thumb: return isMusicLike(itemType) ? 1 : kWide;
    case pref::ImageType::poster:
        if (isMusicLike(itemType))
            return 1;
        if (itemType == "Studio" || itemType == "Network")
            return kWide;
        return 2.0 / 3.0;
    }
    return 2.0 / 3.0;
}

// The height is chosen first and the width follows. At scale 1, with a portrait height of 150 and
// a landscape height of 110, a poster is 100 by 150 and a thumb 195.6 by 110. A square card's
// ratio isn't above 1, so it takes the portrait height and becomes 150 by 150.
CardSize classicCardSize(const AggregatedItem &item, const HomeRow &row, const Settings &s)
{
    CardSize size;
    size.aspectRatio = aspectRatioForRowItem(item, row, rowImageType(row, s));
    const double scale = rowPlatformScale(row, s);
    size.height = (size.aspectRatio > 1 ? s.poster.landscape : s.poster.portrait) * scale;
    size.width = size.height * size.aspectRatio;
    return size;
}

// The cards of a modern row share these sizes, so no item is needed. With a portrait height of 150
// at scale 1, cards are 300 high, 200 wide at rest and 533.3 wide expanded; audio cards stay 300
// wide in both states.
ModernCardSizes modernCardSizes(const HomeRow &row, const Settings &s)
{
    ModernCardSizes sizes;
    sizes.height = s.poster.portrait * rowPlatformScale(row, s) * 2;
    const double collapsedRatio = row.isAudio ? 1 : 2.0 / 3.0;
    const double expandedRatio = row.isAudio ? 1 : kWide;
    sizes.collapsedWidth = sizes.height * collapsedRatio;
    sizes.expandedWidth = sizes.height * expandedRatio;
    // These insets repeat those of rowLeftInset and have to match them, or the section's width no
    // longer fits the space beside the navigation.
    double navInset = 0;
    if (!s.phone())
        navInset = s.navTop() ? (s.tv() ? 48 : 0) : 56;
    const double sideInset = s.phone() ? 0 : 16;
    // On a desktop 1280 wide with side navigation and no right inset this is 1280 - 72 - 16 - 16 =
    // 1176. The max also keeps the bounds of the clamp below in order, which std::clamp requires.
    sizes.maxExtendedWidth
        = std::max(sizes.collapsedWidth, s.screenWidth - (navInset + sideInset) - 16 - s.rightInset - 16);
    // On a phone 390 wide with no right inset, an expanded width of 533.3 is cut to 358.
    if (s.phone())
        sizes.expandedWidth = std::clamp(sizes.expandedWidth, sizes.collapsedWidth, sizes.maxExtendedWidth);
    sizes.firstCardWidth = isModernMyMediaStatic(row, s) ? sizes.expandedWidth : sizes.collapsedWidth;
    return sizes;
}

namespace {

// The largest classic card height of a row (P x s for a row without items).
double largestClassicHeight(const HomeRow &row, const Settings &s)
{
    if (row.items.empty())
        return s.poster.portrait * rowPlatformScale(row, s);
    double largest = 0;
    for (const AggregatedItem &item : row.items)
        largest = std::max(largest, classicCardSize(item, row, s).height);
    return largest;
}

} // namespace

// Classic rows are measured by their first item, though widths can differ within the row. An empty
// one falls back to a 2:3 poster, 100 wide for a height of 150.
double firstCardWidth(const HomeRow &row, const Settings &s)
{
    if (isSquareTileRow(row))
        return squareTileSide(s);
    if (isRowModern(row, s))
        return modernCardSizes(row, s).firstCardWidth;
    if (row.items.empty())
        return s.poster.portrait * rowPlatformScale(row, s) * 2.0 / 3.0;
    return classicCardSize(row.items.front(), row, s).width;
}

double cardHeight(const HomeRow &row, const Settings &s)
{
    if (isSquareTileRow(row))
        return squareTileSide(s);
    if (isRowModern(row, s))
        return modernCardSizes(row, s).height;
    return largestClassicHeight(row, s);
}

// Covers the title, cards, texts and headroom and leaves out the header margins, which
// staticRowHeight adds. buildRowEntry uses the difference from the extent to place the content.
double rowContentHeight(const HomeRow &row, const Settings &s)
{
    const double F = s.uiScale;
    const double titleAllowance = 34 * F;
    // Tested before the style, so loading rows share one content height, 254 at scale 1.
    if (row.isLoading)
        return 220 * F + titleAllowance;
    if (isSquareTileRow(row))
        return squareTileSide(s) + 56 * F + titleAllowance;
    if (isRowModern(row, s)) {
        const double H = modernCardSizes(row, s).height;
        return H + modernTextAllowance(row, s) * F + focusHeadroom(s, H) + titleAllowance;
    }
    const double h = largestClassicHeight(row, s);
    return h + 50 * F + classicRowPadding(row, s) + focusHeadroom(s, h) + titleAllowance;
}

// Adds up the card area, the header and the padding. A modern desktop row at scale 1 with cards
// 300 high, no focus expansion, no additional ratings and a modernPadding of 400 gives 300 + 175 +
// 10 = 485, then 7 for the margins and 20 for the title: 512. A subtitle makes it 530.
double staticRowHeight(const HomeRow &row, const Settings &s, bool hasSubtitle)
{
    const double F = s.uiScale;
    const bool modern = isRowModern(row, s);
    const bool square = isSquareTileRow(row);
    double height = 0;
    if (square) {
        const double side = squareTileSide(s);
        height = side + 56 * F + (row.isLoading ? 0 : focusHeadroom(s, side));
    } else if (modern) {
        const double H = modernCardSizes(row, s).height;
        height = H + modernTextAllowance(row, s) * F + 10 * F + (row.isLoading ? 0 : focusHeadroom(s, H));
    } else if (row.isLoading) {
        const double h = s.poster.portrait * rowPlatformScale(row, s);
        height = h + 50 * F + 10 * F + focusHeadroom(s, h);
    } else {
        const double h = largestClassicHeight(row, s);
        height = h + 50 * F + classicRowPadding(row, s) + 10 * F + focusHeadroom(s, h);
    }
    height += (modern ? 6 + 1 : 16 + 8) + 20 * F;
    if (hasSubtitle && !square)
        height += 18 * F;
    // With full-screen rows no padding is added, as estimatedRowExtent stretches the row instead.
    if (!fullScreenRows(s)) {
        if (modern) {
            // Reads the setting as an offset from 400 and limits it: 300 would be -100 and becomes
            // -40, while 700 becomes 200. A negative q makes the row shorter.
            const double q = std::clamp(double(s.modernPadding) - 400, -40.0, 200.0);
            if (s.phone())
                height += 20 + q / 2;
            else
                height += q + (isLibraryTileRow(row) ? 100 : 0);
        } else if (isLibraryTileRow(row)) {
            // classicRowPadding gave library rows nothing, so their padding comes in here, less 10
            // and at most 120.
            height += std::clamp(double(s.classicPadding) - 10, 0.0, 120.0);
        }
    }
    return height;
}

double mediaBarHeight(const Settings &s)
{
    if (isBannerMode(s))
        return s.tv() ? 320 : s.phone() ? 200 : 240;
    if (isQuastelMode(s))
        return s.screenHeight * 0.65;
    // A phone held sideways takes the whole screen height like the other devices; the fractions
    // below apply to an upright one. For a height of 800 they give 440, or 368 in the tovrin mode.
    if (!s.phone() || s.screenWidth > s.screenHeight)
        return s.screenHeight;
    return s.screenHeight * (s.mediaBarMode == QLatin1String("tovrin") ? 0.46 : 0.55);
}

double mediaBarContentTop(const Settings &s)
{
    if (!s.navTop())
        return 0;
    const int form = s.tv() ? NavigationChrome::Tv : s.phone() ? NavigationChrome::Phone : NavigationChrome::Desktop;
    return s.topInset + TopToolbarState::baseHeightFor(form);
}

// Zero comes out in one case: full-screen rows without top navigation, off the TV. headerTop and
// computeRowOffsets test for it and widen their gap from 8 to 14.
double navigationAllowance(const Settings &s)
{
    const bool fullScreen = fullScreenRows(s);
    if (s.tv())
        return fullScreen ? 95 : s.navTop() ? 45 : 15;
    if (s.navTop())
        return s.phone() ? 60 : 80;
    return fullScreen ? 0 : 80;
}

// The media bar and the info overlay bring their own space at the top, so with either of them the
// list starts at 0.
double listTopInset(const Settings &s, bool mediaBarIncluded)
{
    if (mediaBarIncluded || showInfoOverlay(s))
        return 0;
    if (s.modernStyle) {
        const double top = s.topInset + navigationAllowance(s) + 8;
        // Without top navigation the allowance on a desktop is 0 here, which would leave just 8
        // below the top inset; the minimum raises a small result to 56.
        return fullScreenRows(s) ? std::max(top, 56.0) : top;
    }
    return s.topInset + 56;
}

// A TV with top navigation gets 48 + 16 = 64, side navigation 56 + 16 = 72, a desktop with top
// navigation 16 and a phone with top navigation 0.
double rowLeftInset(const Settings &s)
{
    double inset = 0;
    if (s.tv() && s.navTop())
        inset = 48;
    else if (!s.navTop() && !s.phone())
        inset = 56;
    return inset + (s.phone() ? 0 : 16);
}

double headerTop(const Settings &s)
{
    const double n = navigationAllowance(s);
    return s.topInset + n + (n == 0 && !s.phone() ? 14 : 8);
}

// In banner mode the overlay takes no space until the info is revealed. computeRowOffsets adds the
// same amount as infoHeader, and the two must match, or rows sit elsewhere than their offsets say.
double topSpacerHeight(const Settings &s, bool mediaBarIncluded, bool infoRevealed)
{
    if (!showInfoOverlay(s))
        return 0;
    if (isBannerMode(s) && !infoRevealed)
        return 0;
    return headerTop(s) + 212 * s.uiScale + (mediaBarIncluded ? 20 : 8);
}

double listBottomInset(const Settings &s, double overlayBandTop, double lastRowExtent, double bottomNavInset)
{
    const double base = s.modernStyle ? 24 : 32;
    if (s.phone())
        return base + bottomNavInset;
    // Leaves enough room for the last row to scroll up to the overlay band. In the modern style, a
    // screen 1080 high, a band at 80 and a last row of 512 give 1080 - 84 - 512 = 484; a row too
    // tall for this gets the base.
    return std::max(base, s.screenHeight - (overlayBandTop + (s.modernStyle ? 4 : 8)) - lastRowExtent);
}

// Empty for a missing, zero or negative duration, and for one under a minute, since the cast cuts
// 59 seconds to 0 minutes.
QString formatRuntime(const std::optional<Micros> &duration)
{
    if (!duration || duration->count() <= 0)
        return {};
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(*duration).count();
    if (minutes < 1)
        return {};
    return formatRuntimeShort(*duration);
}

// Joins the year, up to two genres and the runtime and skips what is missing, as in 1999 • Drama •
// Comedy. Albums and songs start with the artist and put the year in brackets after it.
QString modernMetadataLine(const AggregatedItem &item)
{
    QStringList parts;
    const auto year = item.productionYear();
    const std::string_view type = item.rawType();
    if (type == "MusicAlbum" || type == "Audio") {
        // Tries the album artist, then the first of the album artists, then the first artist.
        // Trimming makes a blank name count as missing, so the next source gets its turn.
        QString artist = item.albumArtist().value_or(QString()).trimmed();
        if (artist.isEmpty()) {
            const ItemLinkList &albumArtists = item.albumArtists();
            if (!albumArtists.empty())
                artist = albumArtists.front().name.trimmed();
        }
        if (artist.isEmpty() && !item.artists().isEmpty())
            artist = item.artists().front().trimmed();
        if (!artist.isEmpty())
            parts << (year ? QStringLiteral("%1 (%2)").arg(artist).arg(*year) : artist);
        else if (year)
            parts << QString::number(*year);
    } else if (year) {
        parts << QString::number(*year);
    }
    parts << item.genres().mid(0, 2);
    const QString runtime = formatRuntime(item.runtime());
    if (!runtime.isEmpty())
        parts << runtime;
    return parts.join(QStringLiteral(" • "));
}

// Fixed ids and prefixes are tested before the configured sections, so a row whose id starts with
// seerr_, tmdb_ or imdb_ doesn't reach the custom list labels.
QString rowSubtitle(const HomeRow &row, const Settings &s, const QString &seerrRowsText, const QString &seasonalText)
{
    const QString &id = row.id;
    if (id == QLatin1String("merged_calendar") || id == QLatin1String("radarr_calendar")
        || id == QLatin1String("sonarr_calendar"))
        return QStringLiteral("Radarr and Sonarr Calendars");
    if (id.startsWith(QLatin1String("seerr_")))
        return seerrRowsText;
    if (id.startsWith(QLatin1String("tmdb_")))
        return QStringLiteral("TMDB Lists");
    if (id.startsWith(QLatin1String("imdb_")))
        return QStringLiteral("IMDb List");
    if (id == QLatin1String("seasonal"))
        return seasonalText;
    const auto config = std::find_if(s.sections.begin(), s.sections.end(),
                                      [&id](const HomeSectionConfig &c) { return c.stableId() == id; });
    if (config == s.sections.end() || config->pluginSource != pref::HomeSectionPluginSource::custom)
        return {};
    const HomeSectionConfig::CustomList list = config->customList();
    const QString &source = list.source;
    const QString &type = list.type;
    static const QHash<QString, QString> sourceLabels = {{QStringLiteral("imdb"), QStringLiteral("IMDb")},
                                                         {QStringLiteral("tmdb"), QStringLiteral("TMDB")},
                                                         {QStringLiteral("letterboxd"), QStringLiteral("Letterboxd")},
                                                         {QStringLiteral("mdblist"), QStringLiteral("MDBList")}};
    // An unknown source is shown in upper case, and further down an unknown list type as it
    // stands.
    const QString sourceLabel = sourceLabels.value(source, source.toUpper());
    QString typeLabel;
    if (type == QLatin1String("user_list")) {
        typeLabel = source == QLatin1String("tmdb") ? QStringLiteral("List")
                    : source == QLatin1String("mdblist") ? QString()
                                                         : QStringLiteral("List from URL");
    } else {
        static const QHash<QString, QString> typeLabels = {
            {QStringLiteral("user_diary"), QStringLiteral("Diary")},
            {QStringLiteral("watchlist"), QStringLiteral("Watchlist")},
            {QStringLiteral("films"), QStringLiteral("Complete Films")},
            {QStringLiteral("awards_events"), QStringLiteral("Awards/Events")},
            {QStringLiteral("movie_collection"), QStringLiteral("Collection")}};
        typeLabel = typeLabels.value(type, type);
    }
    // An mdblist user list has an empty type label, and trimming the blank leaves MDBList. An imdb
    // user list becomes IMDb List from URL.
    return (sourceLabel + QLatin1Char(' ') + typeLabel).trimmed();
}

// The stronger rules come first. In tap mode focus and hover are ignored and the tapped card alone
// expands. Otherwise a hovered card expands without focus, and with the delay on, a focused card
// waits until keys.focused holds its key; phones skip that wait.
bool effectiveModernExpanded(const Settings &s, bool delayExpansion, bool focusedMark, bool modernRow,
                             bool tapExpansion, const QString &cardKey, const ExpansionKeys &keys)
{
    if (!modernRow)
        return focusedMark;
    if (tapExpansion)
        return keys.tapped == cardKey;
    if (keys.hovered == cardKey)
        return true;
    if (!focusedMark)
        return false;
    if (delayExpansion && !s.phone())
        return keys.focused == cardKey;
    return true;
}

// Stretches a full-screen row over what the screen leaves below its header, but not below its
// static height. A modern desktop row with top navigation, no top inset and a screen 1080 high has
// a header of 88 and so an extent of 992.
double estimatedRowExtent(const HomeRow &row, const Settings &s, double staticHeight)
{
    if (s.phone() || !s.fullScreenRowsPreference)
        return staticHeight;
    // Repeats what navigationAllowance gives for full-screen rows; phones have already returned.
    const double b = s.tv() ? 95 : s.navTop() ? 80 : 0;
    double header = 0;
    if (isRowModern(row, s))
        header = std::max(s.topInset + b + 8, 56.0);
    else if (s.infoOverlayPreference)
        header = s.topInset + b + (b != 0 ? 8 : 14) + 212 * s.uiScale + 8;
    else
        header = s.topInset + 56;
    return std::max(staticHeight, s.screenHeight - header);
}

// Predicts where each row starts by adding up the extents from the top of the list, past the info
// header and media bar. A start of 88 and extents of 500 and 300 give the offsets 88 and 588.
RowOffsets computeRowOffsets(const std::vector<double> &extents, const Settings &s, bool mediaBarIncluded,
                             bool infoRevealed, std::optional<int> activeRow)
{
    RowOffsets result;
    const bool overlay = showInfoOverlay(s);
    const bool fullScreen = fullScreenRows(s);
    const double navH = navigationAllowance(s);
    const double gap = s.phone() || navH != 0 ? 8 : 14;
    const double overlayBottom = s.topInset + navH + gap + (s.phone() ? 184 : 212) * s.uiScale;
    result.listTop = listTopInset(s, mediaBarIncluded);
    double infoHeader = overlay ? overlayBottom + (mediaBarIncluded ? 20 : 8) : 0;
    if (isBannerMode(s) && !infoRevealed)
        infoHeader = 0;
    if (!s.modernStyle)
        result.overlayBandTop = overlay ? overlayBottom : fullScreen ? s.topInset + 48 : 0;
    else
        result.overlayBandTop = fullScreen && navH < 48 ? 48 : navH;
    double y = result.listTop + infoHeader + (mediaBarIncluded ? mediaBarHeight(s) : 0);
    const bool tallActive = s.tv() && !fullScreen && !overlay;
    result.offsets.reserve(extents.size());
    for (int i = 0; i < int(extents.size()); ++i) {
        result.offsets.push_back(y);
        y += extents[size_t(i)];
        // The active row pushes the rows after it down by 40. In the example above, with row 0
        // active, the second row starts at 628. The returned extents don't include the 40.
        if (tallActive && activeRow && *activeRow == i)
            y += 40;
    }
    result.extents = extents;
    return result;
}

double rowFocusTargetTop(const Settings &s, double overlayBandTop, double viewportExtent)
{
    if (viewportExtent <= 0)
        return 0;
    double target = 0;
    if (showInfoOverlay(s)) {
        target = overlayBandTop;
    } else {
        const double nav = s.navTop() ? (s.tv() ? 45 : s.phone() ? 60 : 80) : 0;
        target = s.topInset + nav + (s.tv() ? 32 * s.uiScale : 8);
    }
    // Keeps a focused row's top within 85 % of the viewport, so part of it stays visible in a
    // short window: a viewport 400 high limits the target to 340.
    return std::clamp(target, 0.0, viewportExtent * 0.85);
}

// Centres a modern row in the box but keeps it at least 8 below the band. A box of 1000, a static
// height of 512 and 32 for ratings give (1000 - 544) / 2 = 228. A classic or null row goes
// straight to 8 below the band.
double fullScreenTargetTop(const HomeRow *row, const Settings &s, double overlayBandTop, double boxHeight,
                           double staticHeight)
{
    if (row && isRowModern(*row, s)) {
        const double ratings = s.additionalRatings ? 32 * s.uiScale : 0;
        return std::max(overlayBandTop + 8, (boxHeight - (staticHeight + ratings)) / 2);
    }
    return overlayBandTop + 8;
}

// The inner max is required: std::clamp is undefined when the upper bound lies below the lower, as
// a negative maxExtent would cause.
double clampScroll(double offset, double maxExtent) { return std::clamp(offset, 0.0, std::max(0.0, maxExtent)); }

std::optional<int> nearestCandidate(const std::vector<double> &targets, double offset)
{
    std::optional<int> best;
    double bestDistance = 0;
    for (int i = 0; i < int(targets.size()); ++i) {
        const double distance = std::abs(targets[size_t(i)] - offset);
        // The strict comparison keeps the earlier of two equally near targets: with 0 and 100 and
        // an offset of 50 the result is index 0. Without targets best stays empty.
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tarvo::home
