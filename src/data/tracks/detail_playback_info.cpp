/*
 * Asks the media server how an item would play with a given device profile and chosen tracks. The
 * request builder fills in the settings, one fetch overload sends them as JSON and parses the
 * answer, and the other takes the interface and user ID from a client before delegating to it.
 * Nothing is kept between calls.
 */
#include "data/tracks/detail_playback_info.h"


#include <server_core/api/playback_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/playback_info.h>

namespace tarvo {

PlaybackInfoRequest detailPlaybackInfoRequest(const Json &deviceProfile, std::optional<int> audioStreamIndex,
                                              const std::optional<QString> &mediaSourceId,
                                              std::optional<int> subtitleStreamIndex)
{
    PlaybackInfoRequest request;
    request.mediaSourceId = mediaSourceId;
    request.audioStreamIndex = audioStreamIndex;
    request.subtitleStreamIndex = subtitleStreamIndex;
    // The limit is copied out of the profile into the request's own field; the profile still goes
    // along whole.
    request.maxStreamingBitrate = jsonread::toInt(jsonread::find(deviceProfile, "MaxStreamingBitrate"));
    // Anything but an object, null included, is sent as an empty object.
    request.deviceProfile = deviceProfile.is_object() ? deviceProfile : Json::object();
    request.enableDirectPlay = true;
    request.enableDirectStream = true;
    request.enableTranscoding = true;
    return request;
}

QCoro::Task<PlaybackInfoResult> fetchDetailPlaybackInfo(PlaybackApi &api, std::optional<QString> userId, Json deviceProfile,
                                                        std::optional<int> audioStreamIndex, QString itemId,
                                                        std::optional<QString> mediaSourceId,
                                                        std::optional<int> subtitleStreamIndex)
{
    // The builder takes references but finishes before the first suspension, and the by-value
    // parameters live in the coroutine frame while the answer is awaited.
    const PlaybackInfoRequest request =
        detailPlaybackInfoRequest(deviceProfile, audioStreamIndex, mediaSourceId, subtitleStreamIndex);
    const Json answer = co_await api.getPlaybackInfo(itemId, request.toJson(), userId);
    co_return PlaybackInfoResult::fromJson(answer);
}

QCoro::Task<PlaybackInfoResult> fetchDetailPlaybackInfo(MediaServerClient &client, Json deviceProfile,
                                                        std::optional<int> audioStreamIndex, QString itemId,
                                                        std::optional<QString> mediaSourceId,
                                                        std::optional<int> subtitleStreamIndex)
{
    // Not a coroutine itself: the arguments move into the inner coroutine, whose task is handed
    // back as it is.
    return fetchDetailPlaybackInfo(client.playbackApi(), client.userId(), std::move(deviceProfile), audioStreamIndex,
                                   std::move(itemId), std::move(mediaSourceId), subtitleStreamIndex);
}

} // namespace tarvo
