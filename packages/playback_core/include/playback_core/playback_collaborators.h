#pragma once

#include "playback_core/queue_entry.h"

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

// The viewer's track choices as the playback manager asks them: the streams a
// start begins with, and what a pick of the viewer is remembered as.
class TrackChoiceMemory {
public:
    virtual ~TrackChoiceMemory() = default;
    // The audio and subtitle stream to start with (of the item's streams of
    // that type); -1 turns subtitles off, none leaves the server's default.
    virtual std::optional<int> defaultAudioStream(const nlohmann::json &audioStreams,
                                                  std::optional<int> explicitIndex) = 0;
    virtual std::optional<int> defaultSubtitleStream(const nlohmann::json &subtitleStreams,
                                                     const nlohmann::json &audioStreams,
                                                     std::optional<int> explicitIndex) = 0;
    // The viewer picked a track of the current item (its streams of that type).
    virtual void audioChosen(const QueueEntry &entry, const nlohmann::json &streams, int index) = 0;
    virtual void subtitleChosen(const QueueEntry &entry, const nlohmann::json &streams, int index) = 0;
};

// Whether an entry may play (the parental gate).
class PlaybackContentGate {
public:
    virtual ~PlaybackContentGate() = default;
    // Before an item other than a pre-roll starts; true refuses it.
    virtual QCoro::Task<bool> refuses(QueueEntry entry) = 0;
    // When a queue is handed over, from what is known at once; true drops
    // the entry.
    virtual bool refusesNow(const QueueEntry &entry) = 0;
};

} // namespace tarvo
