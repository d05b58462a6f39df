#pragma once

#include "playback/profile/audio_capability_profile.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tarvo {

struct PlaybackDecisionContext;

// Keeps and logs the last playback decision: what was asked of the server
// (bitrate cap, the device profile's audio lists), what it answered (play
// method, reasons, container, the chosen streams) and what the audio output
// can do. The playback information dialog shows the kept record.
class PlaybackProfileDiagnostics {
public:
    PlaybackProfileDiagnostics() = default;
    PlaybackProfileDiagnostics(const PlaybackProfileDiagnostics &) = delete;
    PlaybackProfileDiagnostics &operator=(const PlaybackProfileDiagnostics &) = delete;

    // Records the decision as the last one and writes one log line.
    void logPlaybackDecision(const AudioCapabilityProfile &profile, const QVariantMap &preferenceSnapshot,
                             const QStringList &passthroughCodecs, const PlaybackDecisionContext &context,
                             const QVariantMap &capabilityMap);
    // Keys: "mediaSourceId", "maxStreamingBitrate", "backend", "playMethod",
    // "transcodingReasons", "container", "videoCodec", "videoProfile",
    // "videoLevel", "videoRange", "audioCodec", "audioProfile",
    // "audioChannels", "subtitleCodec", "allowedAudioCodecs",
    // "hlsMpegTsAudioCodecs", "hlsFmp4AudioCodecs", "audioSpdifCodecs",
    // "activeRouteType", "routeSupportsHdAudio". None before the first.
    std::optional<QVariantMap> lastDecision() const { return m_last; }

private:
    std::optional<QVariantMap> m_last;
};

} // namespace tarvo
