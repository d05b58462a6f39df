#pragma once

namespace tarvo {

class PreferenceStore;

// The repairs the start-up sequence runs on the opened store before any
// service exists: the legacy bitrate cap, the audio preference split, the
// pass-through mode and the trickplay consolidation. Each runs once (its
// version key is set after its writes) and only fills keys that are absent,
// so an interrupted run is simply repeated at the next start. Writes are not
// awaited; flush the store to wait for them.
void runStartupPreferenceMigrations(PreferenceStore &store);

} // namespace tarvo
