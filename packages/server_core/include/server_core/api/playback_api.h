#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

// Playback information, stream URLs, playback reports, live stream closing and
// transcoding stops.
class PlaybackApi {
public:
    virtual ~PlaybackApi() = default;
    // POST "/Items/{id}/PlaybackInfo", asked again without the device profile and
    // then minimally after 400, 422 or 500 answers.
    virtual QCoro::Task<nlohmann::json> getPlaybackInfo(QString itemId, nlohmann::ordered_json body,
                                                        std::optional<QString> userId,
                                                        std::optional<qint64> startTimeTicks = std::nullopt,
                                                        bool waitForMediaProbe = false) = 0;
    // The static stream URL; it carries no access token.
    virtual QString getStreamUrl(const QString &itemId, const QString &mediaSourceId,
                                 const std::optional<QString> &liveStreamId = std::nullopt) const = 0;
    virtual QCoro::Task<void> reportPlaybackStart(nlohmann::ordered_json report) = 0;
    virtual QCoro::Task<void> reportPlaybackProgress(nlohmann::ordered_json report) = 0;
    virtual QCoro::Task<void> reportPlaybackStopped(nlohmann::ordered_json report) = 0;
    virtual QCoro::Task<void> closeLiveStream(QString liveStreamId) = 0;
    virtual QCoro::Task<void> stopActiveEncodings(QString deviceId, QString playSessionId) = 0;
    // GET "/Playback/BitrateTest": the server sends `size` bytes; answers the
    // number of bytes received.
    virtual QCoro::Task<qint64> getBitrateTestBytes(qint64 size) = 0;
    // GET "/UserIptvProxy/PlaybackHealth/Mine" of the server companion: the
    // viewer's recent provider playback failures, with 1 s connect and receive
    // time-outs.
    virtual QCoro::Task<nlohmann::json> getMyPlaybackHealth() = 0;
};

} // namespace tarvo
