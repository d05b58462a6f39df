#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;

// What a back press closes first on a player screen: the screen's steps in
// their order, each closing what it stands for when that shows, and a hold
// that swallows presses for a moment after something closed (a dialog's own
// Back, a hidden display) so one press is not taken twice.
class PlayerBackSequence {
public:
    // Closes what it stands for and returns true, or returns false when
    // there is nothing of it to close.
    using Step = std::function<bool()>;

    explicit PlayerBackSequence(std::shared_ptr<Clock> clock);

    // The next step of the order.
    void add(Step step);
    // A step that closes what shows.
    void addWhen(std::function<bool()> shows, std::function<void()> close);
    // The point of the order from which a press within a hold is swallowed
    // (the steps before it run even then).
    void addHold();

    // Presses are held off for `ms` from now.
    void hold(qint64 ms);
    bool held() const;

    // Runs the order; true when a step or the hold took the press.
    bool press();

private:
    std::shared_ptr<Clock> m_clock;
    // An empty step stands for the hold.
    std::vector<Step> m_steps;
    std::optional<qint64> m_heldUntil;
};

} // namespace tarvo
