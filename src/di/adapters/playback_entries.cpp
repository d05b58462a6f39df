/*
 * Translates the playback core's types into the data models: a queue entry into a media item, and
 * a stream request, field by field, into the JSON body.
 */
#include "di/adapters/playback_entries.h"

#include "data/models/direct_play.h"

namespace tarvo {

std::optional<AggregatedItem> aggregatedItemOf(const QueueEntry &entry)
{
    // Other kinds than an offline id pass here. A caller that accepts only server items must test
    // for Kind::item itself.
    if (entry.kind() == QueueEntry::Kind::offlineId || entry.id().isEmpty())
        return std::nullopt;
    return AggregatedItem(entry.id(), entry.serverId(), entry.sharedRaw());
}

nlohmann::ordered_json playbackInfoRequestBody(const StreamRequest &request)
{
    PlaybackInfoRequest body;
    body.mediaSourceId = request.mediaSourceId;
    body.startTimeTicks = request.startTimeTicks;
    body.audioStreamIndex = request.audioStreamIndex;
    body.subtitleStreamIndex = request.subtitleStreamIndex;
    body.maxStreamingBitrate = request.maxStreamingBitrate;
    body.deviceProfile = request.deviceProfile;
    body.enableDirectPlay = request.enableDirectPlay;
    body.enableDirectStream = request.enableDirectStream;
    body.enableTranscoding = request.enableTranscoding;
    return body.toJson();
}

} // namespace tarvo
