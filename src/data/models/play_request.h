#pragma once

// One start of a play queue, as every caller (a detail page, the library, a
// remote command) hands it to the play-start service.

#include "data/models/aggregated_item.h"

#include <playback_core/play_choices.h>

#include <QList>

namespace tarvo {

// The queue and its pre-rolls with the caller's choices for the start.
struct PlayRequest : PlayChoices {
    QList<AggregatedItem> queue;
    // The server's intros, played before the start entry; the track and
    // version choices then wait for the start entry.
    QList<AggregatedItem> prerolls;
    // False: the start entry opens paused (a group that is not playing yet).
    bool autoPlay = true;
};

} // namespace tarvo
