#pragma once

// What the playback manager's source files share: the description of one
// start and the manager's logging category.

#include "playback_core/playback_manager.h"

#include <QLoggingCategory>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

struct PlaybackManager::Start {
    QueueEntry entry;
    qint64 positionMs = 0;
    PlayOptions options;
    // Stale once a stop or a newer start came, or the manager is gone.
    FlowTicket ticket;
    // Another stream of the item already playing (a re-resolve, a recovery):
    // its delays stay.
    bool sameItem = false;
    // Opening a lost stream again: no second chance as a transcode.
    bool recovery = false;
};

} // namespace tarvo
