#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace tarvo {

enum class PlayMethod { directPlay, directStream, transcode };
enum class PlaybackErrorCode { noCompatibleStream, notAllowed, rateLimitExceeded, unknown };

QString playMethodWireText(PlayMethod method); // "DirectPlay", "DirectStream", "Transcode"
// "DirectPlay" and "DirectStream" by exact text; any other text is transcode.
PlayMethod playMethodFromServer(const QString &text);
// The three wire texts exactly; any other text is unknown.
PlaybackErrorCode playbackErrorCodeFromServer(const QString &text);

// Positions are ticks of 100 ns. Optional fields are left out of the JSON when absent.
struct PlaybackStartReport {
    QString itemId;
    std::optional<QString> mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    PlayMethod playMethod = PlayMethod::directPlay;
    std::optional<std::int64_t> positionTicks;

    nlohmann::ordered_json toJson() const;
};

struct PlaybackProgressReport {
    QString itemId;
    std::optional<QString> mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    std::int64_t positionTicks = 0;
    bool isPaused = false;
    bool isMuted = false;
    std::optional<int> volumeLevel;

    nlohmann::ordered_json toJson() const;
};

struct PlaybackStopReport {
    QString itemId;
    std::optional<QString> mediaSourceId;
    std::optional<QString> playSessionId;
    std::int64_t positionTicks = 0;

    nlohmann::ordered_json toJson() const;
};

} // namespace tarvo
