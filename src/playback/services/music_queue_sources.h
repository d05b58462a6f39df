#pragma once

// What the music player reads of the queue and asks of an item's server: the
// current item (also a downloaded entry's stored metadata), its lyrics (the
// downloaded document first, then the server), an instant mix to continue a
// queue that runs out, and a playlist made of the queue.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "playback_core/queue_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PlaybackManager;
class QueueService;

namespace music {

// The entry at the current index when it is an item; else an item made of
// the offline metadata of the current entry ("Id" and "ServerId" as texts,
// empty when missing); else none.
std::optional<AggregatedItem> currentItem(const PlaybackManager &manager);
// The record of a queue entry that is an item; none for an offline id.
std::optional<AggregatedItem> itemOf(const QueueEntry &entry);
// The ids of the queue's entries that are items, in queue order.
QStringList queuedItemIds(const QueueService &queue);

// "_localLyricsPath" and "_localPosterPath" of the current offline metadata.
std::optional<QString> offlineLyricsPath(const PlaybackManager &manager);
std::optional<QString> offlinePosterPath(const PlaybackManager &manager);

// A downloaded lyrics document (a JSON object), read from disk: none when the
// path lies outside `allowedFolder`, the file is missing, larger than 4 MB,
// unreadable or not an object. Blocking: run it on a worker.
std::optional<LyricsData> readLyricsFile(const QString &path, const QString &allowedFolder);
inline constexpr qint64 kMaxLyricsFileBytes = 4 * 1024 * 1024;

// The item's lyrics on its server; throws when the request fails or the
// answer does not parse.
QCoro::Task<LyricsData> fetchLyrics(std::shared_ptr<MediaServerClient> client, QString itemId);

// The entries of an instant-mix answer: its "Items" that are objects with an
// "Id", each with its "ServerId" or else the seed's server.
QList<QueueEntry> mixEntries(const Json &answer, const QString &seedServerId);
// Asks the seed's server for an instant mix of `limit` items; throws on failure.
QCoro::Task<QList<QueueEntry>> fetchInstantMix(std::shared_ptr<MediaServerClient> client, QString seedId,
                                               QString seedServerId, int limit);

// Creates a playlist of the ids on the server; throws on failure.
QCoro::Task<void> createPlaylist(std::shared_ptr<MediaServerClient> client, QStringList ids, QString name);

// "Artists" joined with ", ", else "AlbumArtist", else empty.
QString artistLine(const AggregatedItem &item);
// An audio track's album cover (its "AlbumPrimaryImageTag" and album id),
// else the item's own primary image, at most 600 px high; none without a tag.
std::optional<QString> artworkUrl(MediaServerClient &client, const AggregatedItem &item);

} // namespace music
} // namespace tarvo
