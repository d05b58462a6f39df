#pragma once

#include "data/models/direct_play.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tarvo {

class MediaServerClient;
class PlaybackApi;
struct PlaybackInfoResult;

// The request a detail page sends to learn whether an item would play directly:
// direct play, direct stream and transcoding enabled, the profile's
// "MaxStreamingBitrate", no start position.
PlaybackInfoRequest detailPlaybackInfoRequest(const Json &deviceProfile, std::optional<int> audioStreamIndex,
                                              const std::optional<QString> &mediaSourceId,
                                              std::optional<int> subtitleStreamIndex);

// Failures of the request reach the caller. The interfaces must outlive the task.
QCoro::Task<PlaybackInfoResult> fetchDetailPlaybackInfo(PlaybackApi &api, std::optional<QString> userId, Json deviceProfile,
                                                        std::optional<int> audioStreamIndex, QString itemId,
                                                        std::optional<QString> mediaSourceId,
                                                        std::optional<int> subtitleStreamIndex);
QCoro::Task<PlaybackInfoResult> fetchDetailPlaybackInfo(MediaServerClient &client, Json deviceProfile,
                                                        std::optional<int> audioStreamIndex, QString itemId,
                                                        std::optional<QString> mediaSourceId,
                                                        std::optional<int> subtitleStreamIndex);

} // namespace tarvo
