#pragma once

#include <exception>

namespace tarvo {

// Thrown into a start whose launch is no longer wanted (the player page it
// was for has gone or a newer launch replaced it); the launch ends quietly.
class PlaybackLaunchCanceledException : public std::exception {
public:
    const char *what() const noexcept override { return "playback launch canceled"; }
};

// Thrown between the steps of a long start once it is no longer wanted, and
// when there is nothing to play; play actions treat it as a cancelled start.
class PlaybackStartupRecoveryAbortedException : public std::exception {
public:
    const char *what() const noexcept override
    {
        return "PlaybackStartupRecoveryAbortedException: startup fallback canceled by user";
    }
};

} // namespace tarvo
