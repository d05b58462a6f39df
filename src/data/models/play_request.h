#pragma once

// One start of a play queue, as every caller (a detail page, the library, a
// remote command) hands it to the play-start service.

#include "data/models/aggregated_item.h"

#include <QList>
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

struct PlayRequest {
    QList<AggregatedItem> queue;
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
    // The server's intros, played before the start entry; the choices above
    // then wait for the start entry.
    QList<AggregatedItem> prerolls;
    PlayerChoice player = PlayerChoice::internal;
};

} // namespace tarvo
