#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QQuickItem;

namespace tarvo {

class InputModeTracker;

// Whether the pointer's hover over a card counts: while the pointer is the
// input in use. A card that a row or rail scrolled by keys slides under a
// resting pointer is not hovered (no ring, shadow, zoom or badge on every
// card passing under it) until the pointer moves again; a key pressed while
// a card is hovered ends the hover's count the same way, so that only the
// control the keys are on looks lit. Without a tracker watching the input
// every hover counts.
class LiveHover {
public:
    LiveHover() = default;
    ~LiveHover();
    LiveHover(const LiveHover &) = delete;
    LiveHover &operator=(const LiveHover &) = delete;

    // The item's hover changed; `recheck` runs when the pointer comes alive
    // or goes still (a key used) while the hover goes on.
    void update(QQuickItem *item, bool hovered, const std::function<void()> &recheck);
    bool counts(bool hovered) const;

private:
    void unwatch();

    bool m_byPointer = false;
    QPointer<InputModeTracker> m_input;
    QMetaObject::Connection m_watch;
};

} // namespace tarvo
