#pragma once

#include <QString>

#include <optional>

namespace tarvo {

// The track choices the playback manager remembers while one list of items
// plays: set when the user changes a track, cleared when a new list starts.
struct PlaybackTrackMemory {
    std::optional<QString> audioLanguage;
    std::optional<int> audioIndex;
    std::optional<QString> audioTitle;
    std::optional<QString> subtitleLanguage;
    bool subtitlesOff = false;
};

} // namespace tarvo
