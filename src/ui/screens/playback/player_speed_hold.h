#pragma once

// The TV remote's held play/pause key: held past 420 ms it plays at twice
// the speed until released, then the speed from before comes back; released
// sooner it was a plain press. Whether a hold may start (and go on once the
// time is up) is the screen's to say.

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlaybackManager;

class PlayerSpeedHold {
public:
    static constexpr long long kHoldMs = 420;
    static constexpr double kHoldSpeed = 2.0;

    enum class Release {
        // The key was not being held here.
        none,
        // Let go within the hold time: the key's own press.
        press,
        // Let go after the speed went up: the speed from before is back.
        held,
    };

    PlayerSpeedHold(PlaybackManager &manager, std::shared_ptr<Clock> clock, std::function<bool()> allowed);
    // A hold still running gives the speed back.
    ~PlayerSpeedHold();
    PlayerSpeedHold(const PlayerSpeedHold &) = delete;
    PlayerSpeedHold &operator=(const PlayerSpeedHold &) = delete;

    bool active() const { return m_active; }
    // The key went down: false (nothing started) when no hold is allowed now.
    bool press();
    Release release();
    // Ends a hold (the screen leaves or goes to the background): the speed from before comes back.
    void cancel();

private:
    void activate();

    PlaybackManager &m_manager;
    std::shared_ptr<Clock> m_clock;
    std::function<bool()> m_allowed;
    bool m_pressed = false;
    bool m_active = false;
    std::optional<double> m_speedBefore;
    std::shared_ptr<void> m_timer;
};

} // namespace tarvo
