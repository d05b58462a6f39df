#pragma once

// What a key on the media bar does, without doing it: on the loading and
// error boxes up, down and the key towards the start (left; right in a
// right-to-left layout, where the side navigation stands at the right) leave,
// select retries a failed load and the other side key stays; on the slides
// the arrows step (mirrored right to left, the key towards the start leaving
// at the first slide), up and down leave, and select opens on release, plays
// when held 500 ms (the gallery and the bookshelf launch instead), and a
// release within 350 ms of the bar gaining focus, without its press, does
// nothing (the press began elsewhere and moved the focus here; the banner
// opens on any release).

#include <QtGlobal>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;

class MediaBarKeys {
public:
    static constexpr qint64 kLongPressMs = 500;
    static constexpr qint64 kFocusGuardMs = 350;

    enum class Action {
        ignored,
        handled,
        leaveUp,
        leaveDown,
        // Towards the start side (left, right in a right-to-left layout).
        leaveLeft,
        retry,
        next,
        previous,
        // A step towards the first slide: the focus leaves towards the
        // start side when nothing moved.
        previousOrLeaveLeft,
        open,
        play,
        launch,
    };

    // The bar as a key finds it.
    struct Bar {
        bool ready = false;  // it shows slides
        bool failed = false; // its load failed
        bool banner = false;
        bool launches = false; // a held select launches (gallery, bookshelf)
        bool rightToLeft = false;
    };

    explicit MediaBarKeys(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

    // A key pressed (down or repeat) or released.
    Action key(int key, bool pressed, bool autoRepeat, const Bar &bar);
    void focusGained();

private:
    std::shared_ptr<Clock> m_clock;
    std::optional<qint64> m_pressStart;
    std::optional<qint64> m_focusGained;
};

} // namespace tarvo
