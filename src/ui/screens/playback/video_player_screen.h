#pragma once

// What the video player's parts (the transport, the prompts, the panels) ask
// of the screen they sit on, besides the facts they read of it: the display
// shown, leaving, its properties published again, whether a cast target
// plays, the face the play/pause button shows, the subtitle picker opened,
// and a ticket alive as long as the screen. The screen implements it; a part
// holds the state it writes and reaches the rest through this and the parts
// it is given.

#include "ui/components/player/player_services.h"

#include <async_support/flow_guard.h>

namespace tarvo {

class VideoPlayerScreen : public PlayerScreenFacts {
public:
    virtual void showControls(bool focusSeekbar = false) = 0;
    virtual void exitPlayback() = 0;
    virtual void publish() = 0;
    virtual bool castActive() const = 0;
    virtual bool displayPlaying() const = 0;
    // The quick toggle has no subtitle to turn back on: the picker opens.
    virtual void subtitlePickerWanted() = 0;
    // Alive until the screen goes: the parts' unawaited steps check it.
    virtual FlowTicket screenAlive() = 0;
};

} // namespace tarvo
