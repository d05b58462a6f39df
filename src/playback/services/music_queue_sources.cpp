/*
 * Gathers what the music screens need from the queue, from offline metadata and from a server: the
 * current item, lyrics, mixes, playlists, artist text and artwork. Local lookups answer with an
 * empty value when something is missing or unreadable. The coroutines that ask a server instead
 * raise an error, which reaches the caller when it awaits the task. Server answers are read
 * leniently, entry by entry, so one bad entry does not cost the rest.
 */
#include "playback/services/music_queue_sources.h"

#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "server_core/api/image_api.h"
#include "server_core/api/instant_mix_api.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace tarvo::music {

namespace {

// A text field, or a number written as text; empty otherwise.
QString idText(const Json *value)
{
    if (!value)
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    // The whole number 42 becomes "42"; fractions, booleans and null fall through to the empty
    // text.
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    return {};
}

// Reads one text field of the offline metadata; a missing, empty or non-text value all count as
// none, so callers need no test for an empty path.
std::optional<QString> offlineText(const PlaybackManager &manager, const char *key)
{
    const std::optional<Json> meta = manager.currentOfflineMetadata();
    if (!meta || !meta->is_object())
        return std::nullopt;
    const Json *value = jsonread::find(*meta, key);
    if (!value || !value->is_string() || value->get_ref<const std::string &>().empty())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

bool insideFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // Canonical paths have links and ".." resolved, so a path that only looks as if it were in the
    // folder does not pass. They are empty for files that do not exist, which are refused as well.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // The added slash keeps "/music/lyrics2/a.json" from counting as inside "/music/lyrics".
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace

std::optional<AggregatedItem> itemOf(const QueueEntry &entry)
{
    if (entry.kind() == QueueEntry::Kind::offlineId)
        return std::nullopt;
    return playing::recordOf(entry);
}

// The queue's entry comes first; the offline metadata is used only when the queue has no current
// entry or that entry gives no item.
std::optional<AggregatedItem> currentItem(const PlaybackManager &manager)
{
    const QueueService &queue = manager.queue();
    if (const std::optional<QueueEntry> entry = queue.current())
        if (std::optional<AggregatedItem> item = itemOf(*entry))
            return item;
    std::optional<Json> meta = manager.currentOfflineMetadata();
    if (!meta || !meta->is_object())
        return std::nullopt;
    // Both ids have to be read before the metadata is moved into the item below. A missing one
    // stays empty, and the item is still returned.
    const QString id = idText(jsonread::find(*meta, "Id"));
    const QString serverId = idText(jsonread::find(*meta, "ServerId"));
    return AggregatedItem(id, serverId, std::move(*meta));
}

// Keeps queue order and repeats: an item queued twice appears twice.
QStringList queuedItemIds(const QueueService &queue)
{
    QStringList ids;
    for (const QueueEntry &entry : queue.items())
        if (entry.kind() != QueueEntry::Kind::offlineId && !entry.id().isEmpty())
            ids << entry.id();
    return ids;
}

std::optional<QString> offlineLyricsPath(const PlaybackManager &manager)
{
    return offlineText(manager, "_localLyricsPath");
}

std::optional<QString> offlinePosterPath(const PlaybackManager &manager)
{
    return offlineText(manager, "_localPosterPath");
}

// Reads a lyrics file only from within the allowed folder and up to the size limit. A refused
// path, a failed read and a document that is not lyrics all give the same empty result.
std::optional<LyricsData> readLyricsFile(const QString &path, const QString &allowedFolder)
{
    if (!insideFolder(path, allowedFolder))
        return std::nullopt;
    QFile file(path);
    if (file.size() > kMaxLyricsFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than allowed: if the file grew after the size test, the extra byte
    // shows it, and the text is refused rather than cut off.
    const QByteArray bytes = file.read(kMaxLyricsFileBytes + 1);
    if (bytes.size() > kMaxLyricsFileBytes)
        return std::nullopt;
    // Parsing reports malformed text as a discarded value instead of raising, so only the
    // conversion below needs the try block.
    const Json document = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    try {
        return LyricsData::fromJson(document);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QCoro::Task<LyricsData> fetchLyrics(std::shared_ptr<MediaServerClient> client, QString itemId)
{
    // Raised inside the coroutine, so the caller sees it on awaiting the task, just like a failed
    // request.
    if (!client)
        throw std::runtime_error("no server for the item");
    const Json answer = co_await client->itemsApi().getLyrics(itemId);
    co_return LyricsData::fromJson(answer);
}

// Turns a mix answer into queue entries in the server's order. Only an object with an "Items" list
// counts; any other answer gives an empty list, not an error.
QList<QueueEntry> mixEntries(const Json &answer, const QString &seedServerId)
{
    QList<QueueEntry> out;
    const Json *items = answer.is_object() ? jsonread::find(answer, "Items") : nullptr;
    if (!items || !items->is_array())
        return out;
    for (const Json &entry : *items) {
        if (!entry.is_object())
            continue;
        const QString id = idText(jsonread::find(entry, "Id"));
        if (id.isEmpty())
            continue;
        // An entry that names no server is taken to come from the seed's server, so that it can
        // still be played from the queue.
        QString serverId = idText(jsonread::find(entry, "ServerId"));
        if (serverId.isEmpty())
            serverId = seedServerId;
        out << QueueEntry::item(id, serverId, std::make_shared<const Json>(entry));
    }
    return out;
}

// The seed's server id is taken by value, as it is needed again after the wait.
QCoro::Task<QList<QueueEntry>> fetchInstantMix(std::shared_ptr<MediaServerClient> client, QString seedId,
                                               QString seedServerId, int limit)
{
    if (!client)
        throw std::runtime_error("no server for the item");
    const Json answer = co_await client->instantMixApi().getInstantMix(seedId, limit);
    co_return mixEntries(answer, seedServerId);
}

QCoro::Task<void> createPlaylist(std::shared_ptr<MediaServerClient> client, QStringList ids, QString name)
{
    if (!client)
        throw std::runtime_error("no server for the item");
    co_await client->itemsApi().createPlaylist(ids, name);
}

// Two artists A and B give "A, B"; the album artist is used only when the list is empty, and the
// result is empty when both are missing.
QString artistLine(const AggregatedItem &item)
{
    const QStringList artists = item.artists();
    if (!artists.isEmpty())
        return artists.join(QStringLiteral(", "));
    return item.albumArtist().value_or(QString());
}

std::optional<QString> artworkUrl(MediaServerClient &client, const AggregatedItem &item)
{
    ImageApi &images = client.imageApi();
    const std::optional<QString> albumTag = item.albumPrimaryImageTag();
    const std::optional<QString> albumId = item.albumId();
    // A track shows its album's cover, which needs both the album's id and its image tag; with
    // either missing, the track's own image is tried next.
    if (item.type().value_or(QString()) == QLatin1String("Audio") && albumTag && !albumTag->isEmpty() && albumId
        && !albumId->isEmpty())
        return images.getPrimaryImageUrl(*albumId, std::nullopt, 600, *albumTag);
    const std::optional<QString> tag = item.primaryImageTag();
    // Without a tag no URL is built, so the caller gets none rather than an address that may have
    // no image behind it.
    if (tag && !tag->isEmpty() && !item.id().isEmpty())
        return images.getPrimaryImageUrl(item.id(), std::nullopt, 600, *tag);
    return std::nullopt;
}

} // namespace tarvo::music
