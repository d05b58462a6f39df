#pragma once

// The screen background as the media bar sets it: a picture handed over
// (the Quastel card's while it is active, the slide in front's when the bar
// gains focus) and, in the Tovrin style, the backdrop of the slide in front,
// given once per picture and not again while the screen already shows it.
// Without a background service (the benchmark) it sets nothing.

#include <QString>

#include <memory>

namespace tarvo {

class BackgroundService;

class MediaBarBackdrop {
public:
    explicit MediaBarBackdrop(std::shared_ptr<BackgroundService> background) : m_background(std::move(background)) {}

    // Shows `url` behind home; empty is ignored.
    void show(const QString &url);
    // The slide in front's backdrop, in the Tovrin style.
    void follow(const QString &url);
    // Home was left or the style changed: the next follow sets it again.
    void forget() { m_followed.clear(); }

private:
    std::shared_ptr<BackgroundService> m_background;
    QString m_followed;
};

} // namespace tarvo
