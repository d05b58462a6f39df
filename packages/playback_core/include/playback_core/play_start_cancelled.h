#pragma once

#include <exception>

namespace tarvo {

// A start that is over before it played: it is no longer wanted (the player
// page it was for has gone, a newer start replaced it), there is nothing to
// play (told already), or the viewer gave it up (the transcode retry was
// declined). Whoever started it ends quietly; nothing more is told.
class PlayStartCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the play start was cancelled"; }
};

} // namespace tarvo
