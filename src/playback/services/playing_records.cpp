/*
 * Reads typed views out of the JSON records of queue entries and offline copies, and writes the
 * player's own changes back to the queue. The readers build a value from what the manager or the
 * entry holds at the call and change nothing. The writers copy a record, alter the copy and hand
 * it to the queue's updateRecord. The two coroutines ask a server first, and only the chapter one
 * then writes to the queue.
 */
#include "playback/services/playing_records.h"

#include "data/models/media_segment.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace tarvo::playing {

Q_LOGGING_CATEGORY(lcPlayingRecords, "tarvotv.playback.records")

namespace {

// Writes a change into the entry's latest record: the queue may have moved
// on, so the entry is looked up by its place.
void updateRecord(PlaybackManager &manager, const QueueEntry &entry, const std::function<void(Json &)> &change)
{
    // Falls back to the entry's own record when the queue holds no match, with an empty object in
    // place of a record that is not one. If several queue entries match, the last one wins, as the
    // loop does not stop at the first.
    Json raw = entry.raw().is_object() ? entry.raw() : Json::object();
    for (const QueueEntry &e : manager.queue().items())
        if (e.isSameEntry(entry))
            raw = e.raw();
    change(raw);
    manager.queue().updateRecord(entry, std::move(raw));
}

} // namespace

AggregatedItem recordOf(const QueueEntry &entry) { return AggregatedItem(entry.id(), entry.serverId(), entry.sharedRaw()); }

SubtitleLook subtitleLookOf(const PlaybackManager &manager, const UserPreferences &preferences)
{
    const std::optional<StreamResolutionResult> &resolution = manager.currentResolution();
    const bool transcoded = resolution && resolution->playMethod == StreamPlayMethod::transcode;
    std::optional<QString> range;
    if (resolution) {
        for (const MediaStream &s : resolution->mediaStreams) {
            if (s.type.toUpper() == QLatin1String("VIDEO")) {
                // Only the first video stream counts, even when it names no range: with an empty
                // range there and "HDR10" on a second video stream, range stays unset.
                if (!s.videoRange.isEmpty())
                    range = s.videoRange;
                break;
            }
        }
    }
    return subtitleLookForStream(preferences, transcoded, range);
}

std::optional<AggregatedItem> offlineRecord(const PlaybackManager &manager)
{
    std::optional<Json> meta = manager.currentOfflineMetadata();
    if (!meta || !meta->is_object())
        return std::nullopt;
    const std::optional<QueueEntry> current = manager.currentItem();
    return AggregatedItem(current ? current->id() : QString(), current ? current->serverId() : QString(), std::move(*meta));
}

bool isFavorite(const QueueEntry &entry)
{
    return jsonread::isTrue(jsonread::find(jsonread::find(entry.raw(), "UserData"), "IsFavorite"));
}

ItemTextForms textFormsOf(const QueueEntry &entry) { return ItemTextForms::fromJson(entry.raw()); }

std::optional<ItemTextForms> offlineTextForms(const PlaybackManager &manager)
{
    const std::optional<Json> meta = manager.currentOfflineMetadata();
    if (!meta || !meta->is_object())
        return std::nullopt;
    return ItemTextForms::fromJson(*meta);
}

QString primaryImageTag(const QueueEntry &entry)
{
    return jsonread::str(jsonread::find(jsonread::find(entry.raw(), "ImageTags"), "Primary"));
}

void setPlayed(PlaybackManager &manager, const QueueEntry &entry)
{
    Json raw = entry.raw().is_object() ? entry.raw() : Json::object();
    // operator[] adds a missing key as null, so a missing "UserData" becomes an object here too;
    // one that is already an object keeps its other keys.
    if (!raw["UserData"].is_object())
        raw["UserData"] = Json::object();
    raw["UserData"]["Played"] = true;
    manager.queue().updateRecord(entry, std::move(raw));
}

void setFavorite(PlaybackManager &manager, const QueueEntry &entry, bool favorite)
{
    updateRecord(manager, entry, [favorite](Json &raw) {
        if (!raw["UserData"].is_object())
            raw["UserData"] = Json::object();
        raw["UserData"]["IsFavorite"] = favorite;
    });
}

// The entry and the function are taken by value, so they live in the coroutine's frame across the
// wait, while the manager and the client are only references.
QCoro::Task<bool> fetchChaptersInto(PlaybackManager &manager, MediaServerClient &client, QueueEntry entry,
                                    std::function<bool()> stillWanted)
{
    std::vector<Json> chapters = co_await fetchChapters(client, entry.id());
    // An empty stillWanted counts as no, and it is not asked at all when no chapters came.
    if (chapters.empty() || !stillWanted || !stillWanted())
        co_return false;
    updateRecord(manager, entry, [&chapters](Json &raw) { raw["Chapters"] = Json(std::move(chapters)); });
    co_return true;
}

QCoro::Task<ItemPersonList> fetchPeople(MediaServerClient &client, QString itemId)
{
    try {
        const Json item = co_await client.itemsApi().getItem(itemId);
        co_return itemrecords::people(jsonread::find(item, "People"));
    } catch (const std::exception &error) {
        qCDebug(lcPlayingRecords) << "no cast and crew:" << error.what();
        co_return ItemPersonList{};
    }
}

} // namespace tarvo::playing
