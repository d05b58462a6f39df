/*
 * Decides which genres are worth showing, how many items they hold and which pictures stand for
 * them, working on raw JSON from the server. Requested kinds are first normalised to a fixed
 * order, and the count functions then map each kind to its own count field. mayHaveBrowsableItems
 * filters on those reported counts. For artwork, mergeGenreWithRepresentativeItem writes image ids
 * and tags into a copy of the genre, while resolveGenreFallbackArtwork builds finished URLs from a
 * list of candidate items.
 */
#include "data/catalogue/genre_helpers.h"

#include <server_core/api/image_api.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo {

namespace {

constexpr int kGenreBackdropWidth = 960;

// Integers as they are, other numbers truncated, integer texts parsed; 0 otherwise.
std::int64_t asInt(const Json *value) { return jsonread::toInt(value).value_or(0); }

// Returns null for a kind without a count field, so the result must be checked before it is used
// as a key.
const char *countKeyOf(const QString &kind)
{
    if (kind == QLatin1String("Movie"))
        return "MovieCount";
    if (kind == QLatin1String("Series"))
        return "SeriesCount";
    if (kind == QLatin1String("Audio"))
        return "SongCount";
    if (kind == QLatin1String("MusicAlbum"))
        return "AlbumCount";
    return nullptr;
}

// A JSON null counts as not reported, but a 0 counts as reported; mayHaveBrowsableItems depends on
// that difference.
bool hasValue(const Json &obj, const char *key)
{
    const Json *v = jsonread::find(obj, key);
    return v && !v->is_null();
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// The non-empty text elements of a "BackdropImageTags" list (strict: a value
// that is not a list fails).
QStringList backdropTags(const Json &item)
{
    QStringList out;
    if (const Json *tags = jsonread::list(jsonread::find(item, "BackdropImageTags"), "BackdropImageTags"))
        for (const Json &tag : *tags)
            if (tag.is_string() && !tag.get_ref<const std::string &>().empty())
                out.append(jsonread::toQString(tag.get_ref<const std::string &>()));
    return out;
}

QString itemIdOf(const Json &item) { return jsonread::idText(jsonread::find(item, "Id")).value_or(QString()); }

std::optional<QString> primaryTagOf(const Json &item) { return nonEmpty(jsonread::text(jsonread::find(item, "PrimaryImageTag"), "PrimaryImageTag")); }

} // namespace

const QStringList &browsableGenreItemKinds()
{
    static const QStringList kinds = {QStringLiteral("Movie"), QStringLiteral("Series"), QStringLiteral("Audio"),
                                      QStringLiteral("MusicAlbum")};
    return kinds;
}

// Names are trimmed but matched with case. {" Audio ", "Person", "Movie", "Audio"} gives {"Movie",
// "Audio"}: unknown and repeated names go, and the order follows browsableGenreItemKinds.
QStringList normalizeBrowsableGenreItemTypes(const std::optional<QStringList> &types)
{
    const QStringList &order = browsableGenreItemKinds();
    QStringList kept;
    if (types)
        for (const QString &type : *types) {
            const QString name = type.trimmed();
            if (order.contains(name) && !kept.contains(name))
                kept.append(name);
        }
    // Covers no list, an empty list and a list of unknown names alike: all of them mean every
    // kind.
    if (kept.isEmpty())
        return order;
    std::sort(kept.begin(), kept.end(), [&](const QString &a, const QString &b) { return order.indexOf(a) < order.indexOf(b); });
    return kept;
}

bool genreReportsCounts(const Json &genre)
{
    for (const char *key : {"ChildCount", "MovieCount", "SeriesCount", "SongCount", "AlbumCount", "ArtistCount",
                            "MusicVideoCount"})
        if (hasValue(genre, key))
            return true;
    return false;
}

std::int64_t browsableGenreCount(const Json &genre, const QStringList &kinds)
{
    bool reported = false;
    std::int64_t sum = 0;
    for (const QString &kind : kinds) {
        const char *key = countKeyOf(kind);
        if (!key || !hasValue(genre, key))
            continue;
        reported = true;
        sum += asInt(jsonread::find(genre, key));
    }
    // ChildCount steps in only when none of the asked kinds has a figure of its own. With
    // MovieCount 0 and ChildCount 7, asking for movies gives 0, while asking for series gives 7.
    return reported ? sum : asInt(jsonread::find(genre, "ChildCount"));
}

bool mayHaveBrowsableItems(const Json &genre, const QStringList &kinds)
{
    // A genre that reports no counts at all passes, since nothing shows it to be empty. It is left
    // out only when it does report counts and those for the asked kinds come to less than 1.
    return !(genreReportsCounts(genre) && browsableGenreCount(genre, kinds) < 1);
}

Json mergeGenreWithRepresentativeItem(const Json *artworkItem, const Json &genre, std::int64_t count,
                                      const Json &representative)
{
    // A genre that is not an object is replaced by an empty one, because writing a named key into
    // a JSON array or text would throw.
    Json merged = genre.is_object() ? genre : Json::object();
    merged["ChildCount"] = count;
    const QString representativeId = itemIdOf(representative);
    if (!representativeId.isEmpty()) {
        std::optional<QString> tag = primaryTagOf(representative);
        if (!tag)
            if (const Json *primary = jsonread::path(representative, "ImageTags", "Primary"); primary && primary->is_string())
                tag = nonEmpty(jsonread::str(primary));
        // Id and tag are written together, so that the tag always belongs to the item it is
        // requested from.
        if (tag) {
            merged["PrimaryImageItemId"] = representativeId.toStdString();
            merged["PrimaryImageTag"] = tag->toStdString();
        }
    }
    // The primary image above always comes from the representative; only the thumb and backdrops
    // prefer the artwork item.
    const Json &source = artworkItem ? *artworkItem : representative;
    const QString sourceId = itemIdOf(source);
    if (sourceId.isEmpty())
        return merged;
    if (const Json *thumb = jsonread::path(source, "ImageTags", "Thumb"); thumb && thumb->is_string() && !thumb->get_ref<const std::string &>().empty()) {
        merged["ParentThumbItemId"] = sourceId.toStdString();
        merged["ParentThumbImageTag"] = *thumb;
    }
    // Read here rather than through backdropTags, so that a value that is not a list is skipped
    // instead of failing.
    if (const Json *tags = jsonread::find(source, "BackdropImageTags"); tags && tags->is_array()) {
        Json kept = Json::array();
        for (const Json &tag : *tags)
            if (tag.is_string() && !tag.get_ref<const std::string &>().empty())
                kept.push_back(tag);
        if (!kept.empty()) {
            merged["ParentBackdropItemId"] = sourceId.toStdString();
            merged["ParentBackdropImageTags"] = std::move(kept);
        }
    }
    return merged;
}

std::int64_t genrePageCount(const Json &answer)
{
    const std::int64_t total = asInt(jsonread::find(answer, "TotalRecordCount"));
    const Json *items = jsonread::list(jsonread::find(answer, "Items"), "Items");
    if (!items)
        return std::max<std::int64_t>(total, 0);
    // The larger figure wins: a total of 0 with 3 items gives 3, and a total of 40 with a page of
    // 20 gives 40. A negative total never gets through.
    return std::max<std::int64_t>(total, std::int64_t(items->size()));
}

GenreArtwork resolveGenreFallbackArtwork(const QSet<QString> &usedItemIds, const ImageApi &images,
                                         const std::vector<Json> &items, int cardImageWidth)
{
    if (items.empty())
        return {};
    // Items not used yet come first and used ones follow, so a picture repeats only when a search
    // finds nothing fresher. The pointers refer to `items`, which must stay unchanged meanwhile.
    std::vector<const Json *> ordered;
    ordered.reserve(items.size());
    for (const Json &item : items)
        if (usedItemIds.isEmpty() || !usedItemIds.contains(itemIdOf(item)))
            ordered.push_back(&item);
    if (!usedItemIds.isEmpty())
        for (const Json &item : items)
            if (usedItemIds.contains(itemIdOf(item)))
                ordered.push_back(&item);

    std::optional<QString> cardUrl;
    const Json *cardItem = nullptr;
    // Each search runs through the whole list before the next one starts, so a used item with a
    // backdrop still beats an unused one that has only a primary image.
    for (const Json *item : ordered) {
        const QStringList tags = backdropTags(*item);
        if (!tags.isEmpty()) {
            cardItem = item;
            cardUrl = images.getBackdropImageUrl(itemIdOf(*item), cardImageWidth, 0, tags.first());
            break;
        }
    }
    if (!cardItem)
        for (const Json *item : ordered) {
            const auto tag = primaryTagOf(*item);
            const auto aspect = jsonread::real(jsonread::find(*item, "PrimaryImageAspectRatio"), "PrimaryImageAspectRatio");
            // Second choice is a primary image at least as wide as it is high; the loop after this
            // one accepts any shape.
            if (tag && aspect && *aspect >= 1.0) {
                cardItem = item;
                cardUrl = images.getPrimaryImageUrl(itemIdOf(*item), cardImageWidth, std::nullopt, tag);
                break;
            }
        }
    if (!cardItem)
        for (const Json *item : ordered)
            if (const auto tag = primaryTagOf(*item)) {
                cardItem = item;
                cardUrl = images.getPrimaryImageUrl(itemIdOf(*item), cardImageWidth, std::nullopt, tag);
                break;
            }

    std::optional<QString> backdropUrl;
    for (const Json *item : ordered) {
        // With two or more candidates the card's item is passed over, so that the backdrop shows
        // something else. A single candidate has to serve for both.
        if (item == cardItem && ordered.size() >= 2)
            continue;
        const QStringList tags = backdropTags(*item);
        if (!tags.isEmpty()) {
            backdropUrl = images.getBackdropImageUrl(itemIdOf(*item), kGenreBackdropWidth, 0, tags.first());
            break;
        }
    }
    // No other item had a backdrop, so the card's own is used, this time at backdrop width.
    if (!backdropUrl && cardItem) {
        const QStringList tags = backdropTags(*cardItem);
        if (!tags.isEmpty())
            backdropUrl = images.getBackdropImageUrl(itemIdOf(*cardItem), kGenreBackdropWidth, 0, tags.first());
    }

    GenreArtwork artwork;
    artwork.imageUrl = cardUrl;
    // The last resort is the card's URL, at card width; without a card both stay empty.
    artwork.backdropUrl = backdropUrl ? backdropUrl : cardUrl;
    if (cardItem)
        artwork.itemId = itemIdOf(*cardItem);
    return artwork;
}

} // namespace tarvo
