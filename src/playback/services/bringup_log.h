#pragma once

namespace tarvo {

class PlaybackManager;

// Logs "Bringup: phase (details)" for every change of the manager's phase
// (a failure as a warning), for as long as the manager lives.
void logBringupPhases(PlaybackManager &manager);

} // namespace tarvo
