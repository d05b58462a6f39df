// What the playback manager and its parts share: the start phases' names
// and the logging category.

#include "playback_core/playback_manager.h"

#include "manager_start.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayback, "tarvotv.playback")

bool isInProgress(PlaybackBringupPhase phase)
{
    // Failed counts as over, like ready and idle. The manager's stop relies on this: it goes back
    // to idle from a phase in progress or from ready, and leaves a failed phase published.
    return phase != PlaybackBringupPhase::idle && phase != PlaybackBringupPhase::ready
        && phase != PlaybackBringupPhase::failed;
}

QString bringupPhaseName(PlaybackBringupPhase phase)
{
    switch (phase) {
    case PlaybackBringupPhase::idle: return QStringLiteral("idle");
    case PlaybackBringupPhase::preparing: return QStringLiteral("preparing");
    case PlaybackBringupPhase::stoppingPrevious: return QStringLiteral("stoppingPrevious");
    case PlaybackBringupPhase::resolving: return QStringLiteral("resolving");
    case PlaybackBringupPhase::opening: return QStringLiteral("opening");
    case PlaybackBringupPhase::waitingForReady: return QStringLiteral("waitingForReady");
    case PlaybackBringupPhase::seekingResume: return QStringLiteral("seekingResume");
    case PlaybackBringupPhase::ready: return QStringLiteral("ready");
    case PlaybackBringupPhase::failed: return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators above. The switch has no default label, so a
    // compiler can still warn when a new phase has no name here.
    return {};
}

} // namespace tarvo
