/*
 * Sorts items into media categories and uses these to decide which playlists stay in a list. An
 * item that is no playlist is judged by its own JSON alone; a playlist goes through its entry
 * count, then its declared type, and last a request for its entries, stopping as soon as one step
 * settles the answer. The list filter runs one such check per item, then reads the verdicts by
 * position. No result is kept between calls, so checking an undecided playlist again asks the
 * server again.
 */
#include "data/catalogue/playlist_helpers.h"

#include "data/async/bounded_concurrency.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QSet>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlaylistHelpers, "tarvotv.data.catalogue")

namespace tarvo {

namespace {

const QString kMixed = QStringLiteral("Mixed");
const QString kUnknown = QStringLiteral("Unknown");

bool isPlaylist(const AggregatedItem &item) { return item.type() == QLatin1String("Playlist"); }

// The playlist's declared type when it is one of the four the servers declare.
QString ownCategory(const AggregatedItem &item)
{
    const QString mediaType = jsonread::text(item.raw("MediaType"), "MediaType").value_or(QString());
    for (const char *known : {"Video", "Audio", "Book", "Photo"})
        if (mediaType == QLatin1String(known))
            return mediaType;
    return kUnknown;
}

// For playlists "Unknown" only means that one source gave no answer, so callers receive "Mixed"
// instead.
QString orMixed(const QString &category) { return category == kUnknown ? kMixed : category; }

// The category of a playlist's entries; raises on entries of the wrong types.
QString categoryOfEntries(const Json &answer)
{
    const std::vector<Json> entries = jsonread::listOfMaps(jsonread::find(answer, "Items"));
    if (entries.empty())
        return kMixed;
    QSet<QString> categories;
    for (const Json &entry : entries)
        categories.insert(resolveItemMediaType(entry));
    // Audio entries do not spoil a music video playlist: {MusicVideo, Audio} gives "MusicVideo",
    // while {MusicVideo, Video} leaves "Video" in the rest and ends as "Mixed".
    if (categories.contains(QStringLiteral("MusicVideo"))) {
        QSet<QString> rest = categories;
        rest.remove(QStringLiteral("MusicVideo"));
        rest.remove(QStringLiteral("Audio"));
        if (rest.isEmpty())
            return QStringLiteral("MusicVideo");
    }
    if (categories.size() > 1)
        return kMixed;
    // Exactly one category is left here, since the list had entries and larger sets have returned,
    // so constBegin() can be read.
    return orMixed(*categories.constBegin());
}

} // namespace

QString resolveItemMediaType(const Json &raw)
{
    const QString type = jsonread::text(jsonread::find(raw, "Type"), "Type").value_or(QString());
    if (type == QLatin1String("MusicVideo"))
        return type;
    for (const char *video : {"Movie", "Episode", "Video", "Trailer", "Clip"})
        if (type == QLatin1String(video))
            return QStringLiteral("Video");
    for (const char *same : {"AudioBook", "Audio", "Book", "Photo"})
        if (type == QLatin1String(same))
            return type;
    // Only a type outside the lists above gets here, so an "Episode" whose MediaType says "Audio"
    // is still "Video".
    const QString mediaType = jsonread::text(jsonread::find(raw, "MediaType"), "MediaType").value_or(QString());
    for (const char *same : {"Video", "Audio", "Book", "Photo"})
        if (mediaType == QLatin1String(same))
            return mediaType;
    return kUnknown;
}

bool isPlaylistNonEmpty(const AggregatedItem &item, bool whenUnknown)
{
    // The direct count wins even when it is 0: a child count of 0 with a recursive count of 12
    // makes the playlist empty.
    std::optional<std::int64_t> count = item.childCount();
    if (!count)
        count = item.recursiveItemCount();
    return count ? *count > 0 : whenUnknown;
}

bool hasPlaylistEntryId(const AggregatedItem &item)
{
    const auto id = jsonread::idText(item.raw("PlaylistItemId"));
    return id && !id->isEmpty();
}

QCoro::Task<QString> resolvePlaylistCategory(ItemsApi &api, AggregatedItem item, bool whenUnknown)
{
    if (!isPlaylist(item))
        co_return resolveItemMediaType(item.rawData());
    if (!isPlaylistNonEmpty(item, whenUnknown))
        co_return kMixed;
    const QString own = ownCategory(item);
    // "Video" and "Audio" do not settle it, because the entries can narrow them to "MusicVideo" or
    // "AudioBook".
    if (own == QLatin1String("Book") || own == QLatin1String("Photo"))
        co_return own;
    // Reading the entries stands inside the try too, so an answer with entries of the wrong types
    // falls back just like a failed request.
    try {
        const Json answer = co_await api.getPlaylistItems(item.id(), 200);
        co_return categoryOfEntries(answer);
    } catch (const std::exception &) {
        qCDebug(lcPlaylistHelpers).noquote() << "playlist entries unavailable; its own type decides:" << failureReason();
        co_return orMixed(own);
    }
}

QCoro::Task<bool> playlistHasBrowsableItems(ItemsApi &api, AggregatedItem item, bool whenUnknown)
{
    if (!isPlaylist(item) || !isPlaylistNonEmpty(item, whenUnknown))
        co_return false;
    const QString category = co_await resolvePlaylistCategory(api, std::move(item), whenUnknown);
    // Everything but sound passes, "Mixed" included, so a playlist that declares no type and whose
    // entries could not be fetched is kept.
    co_return category != QLatin1String("Audio") && category != QLatin1String("AudioBook");
}

QCoro::Task<bool> playlistContainsOnlyMediaType(ItemsApi &api, AggregatedItem item, bool whenUnknown, QString category)
{
    const QString resolved = co_await resolvePlaylistCategory(api, std::move(item), whenUnknown);
    co_return resolved == category;
}

QCoro::Task<AggregatedItemList> filterBrowsablePlaylists(ItemsApi &api, AggregatedItemList items,
                                                         std::optional<QString> mediaType, bool assumeNonEmptyWhenUnknown)
{
    ItemsApi *apiPtr = &api;
    const int all = int(std::max<std::size_t>(items.size(), 1));
    // Named: g++ 12 destroys a lambda made inside a co_await expression
    // twice, and the media type's text with it.
    const auto browsable = [apiPtr, mediaType, assumeNonEmptyWhenUnknown](const AggregatedItem &item) -> QCoro::Task<bool> {
        // The outer lambda is no coroutine itself: it hands out tasks whose coroutines take the
        // item by value. The inner lambda captures nothing, so its task does not depend on the
        // closure, which is gone after the return.
        if (!isPlaylist(item))
            return []() -> QCoro::Task<bool> { co_return true; }();
        if (mediaType)
            return playlistContainsOnlyMediaType(*apiPtr, item, assumeNonEmptyWhenUnknown, *mediaType);
        return playlistHasBrowsableItems(*apiPtr, item, assumeNonEmptyWhenUnknown);
    };
    const std::vector<bool> keep = co_await mapBounded(items, all, browsable);
    AggregatedItemList kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (keep[i])
            kept.push_back(items[i]);
    co_return kept;
}

QCoro::Task<QString> resolvePlaylistCategory(MediaServerClient &client, AggregatedItem item, bool whenUnknown)
{
    return resolvePlaylistCategory(client.itemsApi(), std::move(item), whenUnknown);
}

QCoro::Task<AggregatedItemList> filterBrowsablePlaylists(MediaServerClient &client, AggregatedItemList items,
                                                         std::optional<QString> mediaType, bool assumeNonEmptyWhenUnknown)
{
    return filterBrowsablePlaylists(client.itemsApi(), std::move(items), std::move(mediaType), assumeNonEmptyWhenUnknown);
}

} // namespace tarvo
