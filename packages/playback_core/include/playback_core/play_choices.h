#pragma once

// What a caller chooses for one start of a play queue: where it starts, the
// viewer's track and version choices, how the server may deliver the stream
// and which player plays it. The play-start service's request and the
// playback manager's options both hold it.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvo {

// Where the queue plays: in the application's own player, or handed to the
// external player (the queue is set and its start waits for that page).
enum class PlayerChoice { internal, external };

// How the server may deliver the stream of an entry.
struct StreamMethods {
    bool directPlay = true;
    bool directStream = true;
    bool transcoding = true;
    bool operator==(const StreamMethods &) const = default;
};

struct PlayChoices {
    int startIndex = 0;
    qint64 startPositionMs = 0;
    // The viewer's track and version choices for the start entry (server
    // stream indexes; -1 turns subtitles off). Explicit: picked by the viewer
    // rather than a default, so they are remembered.
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    bool audioSelectionExplicit = false;
    bool subtitleSelectionExplicit = false;
    std::optional<QString> mediaSourceId;
    StreamMethods methods;
    PlayerChoice player = PlayerChoice::internal;
    bool operator==(const PlayChoices &) const = default;
};

} // namespace tarvo
