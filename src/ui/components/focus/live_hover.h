#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QQuickItem;

namespace tarvo {

class InputModeTracker;

// Whether the pointer's hover over a card counts: when the pointer was the
// input in use as the hover began, or once it moves again. A card that a row
// or rail scrolled by keys slides under a resting pointer is not hovered (no
// ring, shadow, zoom or badge on every card passing under it) until then; a
// key pressed later leaves a counted hover as it is. Without a tracker
// watching the input every hover counts.
class LiveHover {
public:
    LiveHover() = default;
    ~LiveHover();
    LiveHover(const LiveHover &) = delete;
    LiveHover &operator=(const LiveHover &) = delete;

    // The item's hover changed; `recheck` runs when the pointer comes alive
    // while a hover that does not count yet goes on.
    void update(QQuickItem *item, bool hovered, const std::function<void()> &recheck);
    bool counts(bool hovered) const;

private:
    void unwatch();

    bool m_byPointer = false;
    QPointer<InputModeTracker> m_input;
    QMetaObject::Connection m_watch;
};

} // namespace tarvo
