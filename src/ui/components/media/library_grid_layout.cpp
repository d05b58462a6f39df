/*
 * Works out sizes, card texts, artwork, key moves and scroll positions for the grids and rows of a
 * library. The functions keep no state between calls, so the caller passes in everything that
 * matters; only the count labels also read the current localisation. Card width and base ratio go
 * into the grid functions, and the geometry these return goes into scrollOffsetForRow() and
 * letterJumpOffset(), which are right only for the geometry the grid is really laid out with. The
 * key functions answer with a move, and a default one means that no rule here applied.
 */
#include "ui/components/media/library_grid_layout.h"

#include "data/viewmodels/library_query.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "server_core/api/image_api.h"

#include <server_core/errors.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

double focusScale(bool tv) { return tv ? 1.12 : 1.05; }

bool typeIn(std::string_view type, std::initializer_list<std::string_view> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A tag or id of the item, none when it is empty or of another kind than
// text: the card then falls back to its next picture.
std::optional<QString> present(const AggregatedItem &item, std::optional<QString> (AggregatedItem::*read)() const)
{
    try {
        std::optional<QString> text = (item.*read)();
        return text && !text->isEmpty() ? text : std::nullopt;
    } catch (const ItemDataError &) {
        return std::nullopt;
    }
}

QString itemCountLabel(qint64 count) { return currentAppLocalizations().itemCountLabel(int(count)); }

} // namespace

double imageTypeRatio(pref::ImageType type)
{
    switch (type) {
    case pref::ImageType::thumb:
        return kThumbRatio;
    case pref::ImageType::banner:
        return kBannerRatio;
    default:
        return kPosterRatio;
    }
}

double libraryCardWidth(const LibraryCardInputs &in)
{
    double width = 0;
    // Square cards win over the image type: the poster height serves as their side, with no ratio
    // applied.
    if (in.squareCards)
        width = pref::posterHeight(in.posterSize);
    else if (in.imageType == pref::ImageType::poster)
        width = pref::posterHeight(in.posterSize) * kPosterRatio;
    else if (in.imageType == pref::ImageType::thumb)
        width = pref::landscapeHeight(in.posterSize) * kThumbRatio;
    else
        width = kBannerCardWidth;
    return width * in.scale;
}

double libraryGridBaseRatio(const LibraryCardInputs &in) { return in.squareCards ? 1.0 : imageTypeRatio(in.imageType); }

// A card scaled about its centre grows by half of the increase on each side. At 200 wide on TV
// that is 200 * 0.12 / 2 = 12, so the gap becomes 24 and 12 stay free beside the expanded card.
double libraryFocusGap(double cardWidth, bool tv) { return 12 + cardWidth * (focusScale(tv) - 1) / 2; }

LibraryGridGeometry verticalLibraryGrid(double width, double cardWidth, double baseRatio, bool bannerType,
                                        const LibraryLayoutContext &c)
{
    LibraryGridGeometry g;
    g.sidePadding = c.compact ? 16 : 60;
    g.gap = !c.focusExpansion || c.compact ? 12 : libraryFocusGap(cardWidth, c.tv);
    // Wide banners may stand in a single column on a narrow view; other cards keep at least two,
    // even if they must shrink for it.
    const int minimum = bannerType && width < 600 ? 1 : 2;
    // n columns have only n - 1 gaps, so one gap is added to the width before dividing. For a
    // width of 1000, padding 60, gap 12 and cards of 150, 892 / 162 gives 5 columns.
    const int columns = int(std::floor((width - 2 * g.sidePadding + g.gap) / (cardWidth + g.gap)));
    g.count = std::clamp(columns, minimum, 20);
    // The cells share the whole width, so they may differ from cardWidth: in the same example
    // (1000 - 120 - 48) / 5 = 166.4.
    g.cellWidth = (width - 2 * g.sidePadding - (g.count - 1) * g.gap) / g.count;
    g.cellHeight = (c.hasSubtitles ? 50 : 26) * c.textScale + g.cellWidth / baseRatio;
    // Room for the picture's growth in height, added before the first row and between rows. A
    // square cell of 200 off TV needs 10, which makes the leading padding 28 and the row spacing
    // 26.
    g.headroom = c.focusExpansion && !c.compact ? (g.cellWidth / baseRatio) * (focusScale(c.tv) - 1) : 0;
    g.leadingPadding = 18 + g.headroom;
    g.crossPadding = g.leadingPadding;
    g.mainSpacing = 16 + g.headroom;
    return g;
}

LibraryGridGeometry horizontalLibraryGrid(double height, double cardWidth, double baseRatio,
                                          const LibraryLayoutContext &c)
{
    LibraryGridGeometry g;
    g.sidePadding = c.compact ? 16 : 60;
    g.crossPadding = c.compact ? 12 : 20;
    g.gap = !c.focusExpansion || c.compact ? 12 : libraryFocusGap(cardWidth, c.tv);
    const double available = height - 2 * g.crossPadding;
    double image = cardWidth / baseRatio;
    const double text = (c.hasSubtitles ? 46 : 30) * c.textScale;
    double cell = image + text;
    // The number of rows that fit at their natural height, with a fraction; one gap is added for
    // the same reason as with columns.
    const double fit = (available + g.gap) / (cell + g.gap);
    // From 1.7 on the number is rounded, so 1.7 gives two slightly smaller rows and 2.6 gives
    // three. Below that it is cut off, and a result of 0 is raised to 1 by the clamp.
    const int rows = fit >= 1.7 ? int(std::lround(fit)) : int(std::floor(fit));
    g.count = std::clamp(rows, 1, 8);
    // A single row with height to spare keeps its natural size. In the other cases the rows divide
    // the available height, which may shrink or enlarge them.
    if (!(g.count == 1 && cell < available)) {
        cell = (available - (g.count - 1) * g.gap) / g.count;
        // The label keeps its height and the picture takes up the difference, held between 40 and
        // 1000.
        image = std::clamp(cell - text, 40.0, 1000.0);
    }
    g.cellWidth = image * baseRatio;
    g.cellHeight = cell;
    g.leadingPadding = g.sidePadding;
    g.mainSpacing = g.gap;
    return g;
}

double groupedRowHeight(double cardWidth, double baseRatio, const LibraryLayoutContext &c)
{
    // A card 200 wide with ratio 1, no subtitles and text scale 1 gives 176 + 24 + 36 = 236.
    return cardWidth * 0.88 / baseRatio + (c.hasSubtitles ? 42 : 24) * c.textScale + 36;
}

double scrollOffsetForRow(const LibraryGridGeometry &g, int position, double offset, double viewport)
{
    // The lower bound of 1 keeps a geometry with a count of 0 from dividing by zero.
    const int row = position / std::max(1, g.count);
    const double rowTop = g.leadingPadding + row * (g.cellHeight + g.mainSpacing);
    const double rowBottom = rowTop + g.cellHeight;
    // The leading padding stays visible above the row, so the first row scrolls back to exactly 0.
    // This test comes first, so a row above the view is aligned by its top even if it is also too
    // tall.
    if (rowTop - g.leadingPadding < offset)
        return rowTop - g.leadingPadding;
    // Keeps 52 free below the row. A row ending at 650 in a view of 500 at offset 0 needs 702, so
    // the result is 202.
    if (rowBottom + 52 > offset + viewport)
        return rowBottom + 52 - viewport;
    return offset;
}

double letterJumpOffset(const LibraryGridGeometry &g, int index, bool songs)
{
    // Songs are a plain list with a fixed 56 per entry and no leading padding, so the grid
    // geometry is not used.
    if (songs)
        return index * 56.0;
    // The integer division finds the row before it is multiplied: index 13 with 5 columns lies in
    // row 2.
    return g.leadingPadding + (index / std::max(1, g.count)) * (g.cellHeight + g.mainSpacing);
}

std::optional<QString> libraryCardSubtitle(const AggregatedItem &item, const LibraryCardTextInputs &in)
{
    const std::string_view type = item.rawType();
    auto countLine = [&item]() -> std::optional<QString> {
        if (const auto count = item.childCount())
            return itemCountLabel(*count);
        if (const auto count = item.recursiveItemCount())
            return itemCountLabel(*count);
        return std::nullopt;
    };
    // Playlists and albums are settled before the folder and browse settings are looked at, so
    // those do not change their line.
    if (type == "Playlist")
        return countLine();
    // The artists come first, then the linked album artists, then the single album artist name. An
    // album for which all of these are empty goes on to the rules below.
    if (type == "MusicAlbum") {
        const QStringList artists = item.artists();
        if (!artists.isEmpty())
            return artists.join(QStringLiteral(", "));
        const ItemLinkList &albumArtists = item.albumArtists();
        if (!albumArtists.empty()) {
            QStringList names;
            for (const ItemLink &artist : albumArtists) {
                if (!artist.name.isEmpty())
                    names << artist.name;
            }
            return names.join(QStringLiteral(", "));
        }
        if (const auto artist = item.albumArtist(); artist && !artist->isEmpty())
            return *artist;
    }
    if (in.navigableFolder) {
        if (const auto count = item.childCount())
            return itemCountLabel(*count);
        return in.folderLabel;
    }
    if (in.playlistBrowse)
        return countLine();
    const auto year = item.productionYear();
    if (!in.detailedSubHeadings)
        return year ? std::optional<QString>(QString::number(*year)) : std::nullopt;
    QStringList parts;
    if (year)
        parts << QString::number(*year);
    if (const auto rating = item.officialRating(); rating && !rating->isEmpty())
        parts << *rating;
    // The runtime counts microseconds; dividing by 60000000 gives whole minutes, cut off, so 90.5
    // minutes become 90.
    if (const auto runtime = item.runtime())
        parts << libraryRuntimeText(qint64(runtime->count() / 60000000));
    if (const auto resolution = item.videoResolution(); resolution && !resolution->isEmpty())
        parts << QStringLiteral("• ") + *resolution;
    if (const auto community = item.communityRating())
        parts << QStringLiteral("★ ") + QString::number(*community, 'f', 1);
    if (parts.isEmpty())
        return std::nullopt;
    // Two spaces part the pieces, as in "2019  PG-13  ★ 8.0".
    return parts.join(QStringLiteral("  "));
}

std::optional<double> libraryCardProgress(const AggregatedItem &item)
{
    if (const auto percentage = item.playedPercentage(); percentage && *percentage > 0)
        return percentage;
    // The item was started but has no usable percentage; a fixed 3 percent still marks it as
    // begun.
    if (item.playbackPositionTicks().value_or(0) >= 1)
        return 3.0;
    return std::nullopt;
}

double libraryItemRatio(const AggregatedItem &item, const LibraryCardInputs &in, bool filterBrowse, bool navigableFolder)
{
    if (in.squareCards)
        return 1.0;
    if (filterBrowse)
        return imageTypeRatio(in.imageType);
    // A poster setting does not end here: such folders go on to the rules by item type below.
    if (navigableFolder && in.imageType != pref::ImageType::poster)
        return imageTypeRatio(in.imageType);
    const std::string_view type = item.rawType();
    switch (in.imageType) {
    case pref::ImageType::banner:
        return kBannerRatio;
    case pref::ImageType::thumb:
        return typeIn(type, {"MusicAlbum", "MusicArtist", "Audio", "Playlist", "Person"}) ? 1.0 : kThumbRatio;
    default:
        if (typeIn(type, {"Episode", "Program", "Recording", "Video", "MusicVideo"}))
            return kThumbRatio;
        if (typeIn(type, {"MusicAlbum", "Audio", "MusicArtist", "Playlist", "Person"}))
            return 1.0;
        return kPosterRatio;
    }
}

QString libraryCardImageUrl(const AggregatedItem &item, const LibraryArtworkInputs &in, const ImageApi &images)
{
    const QString id = item.id();
    const int pw = in.posterWidth;
    const int lw = in.landscapeWidth;
    // Each of these lambdas gives an empty string when a tag or id it needs is missing. They run
    // only when called, so listing one as a candidate costs no lookup.
    auto primary = [&]() -> QString {
        const auto tag = item.primaryImageTag();
        return tag ? images.getPrimaryImageUrl(id, pw, std::nullopt, tag) : QString();
    };
    auto thumb = [&]() -> QString {
        const auto tag = present(item, &AggregatedItem::thumbImageTag);
        return tag ? images.getThumbImageUrl(id, lw, tag) : QString();
    };
    auto banner = [&]() -> QString {
        const auto tag = present(item, &AggregatedItem::bannerImageTag);
        return tag ? images.getBannerImageUrl(id, lw, tag) : QString();
    };
    auto backdrop = [&]() -> QString {
        const QStringList tags = item.backdropImageTags();
        // The index 0 and the first tag belong together: both name the first backdrop.
        return tags.isEmpty() ? QString() : images.getBackdropImageUrl(id, lw, 0, tags.first());
    };
    auto parentThumb = [&]() -> QString {
        const auto parent = present(item, &AggregatedItem::parentThumbItemId);
        const auto tag = present(item, &AggregatedItem::parentThumbImageTag);
        return parent && tag ? images.getThumbImageUrl(*parent, lw, tag) : QString();
    };
    auto parentBackdrop = [&]() -> QString {
        const auto parent = present(item, &AggregatedItem::parentBackdropItemId);
        const QStringList tags = item.parentBackdropImageTags();
        return parent && !tags.isEmpty() ? images.getBackdropImageUrl(*parent, lw, 0, tags.first()) : QString();
    };
    auto seriesPrimary = [&]() -> QString {
        const auto series = present(item, &AggregatedItem::seriesId);
        const auto tag = present(item, &AggregatedItem::seriesPrimaryImageTag);
        return series && tag ? images.getPrimaryImageUrl(*series, pw, std::nullopt, tag) : QString();
    };
    using Candidate = std::function<QString()>;
    // Stops at the first candidate with a URL, so the order in each list below is the order of
    // preference.
    auto first = [](std::initializer_list<Candidate> candidates) {
        for (const Candidate &candidate : candidates) {
            const QString url = candidate();
            if (!url.isEmpty())
                return url;
        }
        return QString();
    };
    const bool episodeLike = typeIn(item.rawType(), {"Episode", "Program", "Recording", "Video", "MusicVideo"});
    if (in.navigableFolder) {
        switch (in.imageType) {
        case pref::ImageType::banner:
            return first({banner, backdrop, thumb, primary});
        case pref::ImageType::thumb:
            return first({thumb, banner, backdrop, primary, parentThumb});
        default:
            return first({primary, thumb, backdrop});
        }
    }
    // Entries of a playlist show their own primary image or nothing; folders in it follow the
    // general order.
    if (in.playlistBrowse && !item.isFolder())
        return primary();
    switch (in.imageType) {
    case pref::ImageType::banner:
        return first({banner, backdrop, thumb, parentThumb, primary});
    case pref::ImageType::thumb:
        return first({thumb, backdrop, parentThumb, parentBackdrop, primary});
    default:
        // libraryItemRatio() gives these types a landscape shape in poster mode, so landscape
        // pictures are tried first. Filter browsing keeps the poster shape for them, hence the
        // exception.
        if (episodeLike && !in.filterBrowse)
            return first({thumb, backdrop, parentThumb, primary, seriesPrimary});
        return first({primary, seriesPrimary, thumb, backdrop});
    }
}

LibraryKeyMove libraryGridKey(int key, int index, int columns, int count, bool tv, bool more)
{
    using Kind = LibraryKeyMove::Kind;
    columns = std::max(1, columns);
    // Without this, Right could run on into the next row. With 5 columns, index 4 stays, and so
    // does the last card of a shorter row.
    if (key == Qt::Key_Right && (index % columns == columns - 1 || index == count - 1))
        return {Kind::stay};
    if (tv && key == Qt::Key_Up && index < columns)
        return {Kind::up};
    // No card is straight below. With 12 cards in 5 columns, index 7 asks for more (7 + 5 = 12),
    // while index 6 still has card 11 beneath it.
    if (more && key == Qt::Key_Down && index + columns >= count)
        return {Kind::loadMore};
    return {};
}

LibraryKeyMove librarySectionKey(int key, int section, int position, int columns, const QList<int> &counts)
{
    using Kind = LibraryKeyMove::Kind;
    if (section < 0 || section >= counts.size())
        return {};
    const int n = std::max(1, columns);
    const int count = counts[section];
    const int column = position % n;
    if (key == Qt::Key_Right && (column == n - 1 || position == count - 1))
        return {Kind::stay};
    // Counts as leaving the section even if a shorter last row follows: with 8 cards in 5 columns,
    // Down from position 4 goes to the next section.
    if (key == Qt::Key_Down && position + n >= count) {
        if (section + 1 >= counts.size())
            return {};
        // Keeps the column, or takes the last card if the section's first row is shorter: column 4
        // becomes card 2 in a section of 3. For an empty section the position is 0.
        return {Kind::card, section + 1, std::min(column, std::max(0, counts[section + 1] - 1))};
    }
    if (key == Qt::Key_Up && position < n) {
        if (section == 0)
            return {Kind::up};
        const int above = counts[section - 1];
        // The index at which the last row of the section above begins. For 8 cards in 5 columns it
        // is 5, and column 4 is then held to the last card, 7.
        const int lastRow = std::max(0, (above - 1) / n * n);
        return {Kind::card, section - 1, lastRow + std::min(column, above - 1 - lastRow)};
    }
    return {};
}

LibraryKeyMove libraryRowKey(int key, int position, int count, bool tv)
{
    using Kind = LibraryKeyMove::Kind;
    if (key == Qt::Key_Right && position == count - 1)
        return {Kind::stay};
    // A row has nothing above it within itself, so on TV Up leaves it from any position.
    if (tv && key == Qt::Key_Up)
        return {Kind::up};
    return {};
}

double libraryRevealScroll(double top, double height, double contentY, double viewHeight, double originY)
{
    // The card needs 24 free above and 52 below to count as visible. The top is tested first, so a
    // card taller than the view shows its beginning.
    const double bottom = top + height + 52;
    // Bounded by originY, so that a card near the start does not scroll past the beginning of the
    // content.
    if (top - 24 < contentY)
        return std::max(originY, top - 24);
    if (bottom > contentY + viewHeight)
        return bottom - viewHeight;
    return contentY;
}

double libraryNudgeScroll(double contentX, double delta, double originX, double leadingMargin, double contentWidth,
                          double trailingMargin, double viewWidth)
{
    const double start = originX - leadingMargin;
    // Content narrower than the view would put the end before the start, and std::clamp needs
    // ordered bounds. With margins of 60, content of 300, a view of 1000 and origin 0, both bounds
    // are -60 and the list cannot move.
    const double end = std::max(start, originX + contentWidth + trailingMargin - viewWidth);
    return std::clamp(contentX + delta, start, end);
}

} // namespace tarvo
