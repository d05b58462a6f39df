#pragma once

// Loading the artwork of the slides the home media bar is about to show:
// two slides either side at once after every change, the gallery's group of
// ten, and once per slide list the next slides slowly in the background,
// one slide every 200 ms at most, each slide's images awaited before the
// next. A new background pass ends the one before it, also when that one
// still waits for an image.

#include "ui/components/media/media_bar_rules.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class Clock;
class Timer;

class MediaBarPrefetch {
public:
    // Loads one image ahead at low priority; calls done(ok).
    using WarmImage = std::function<void(const QString &url, int width, std::function<void(bool)> done)>;

    static constexpr qint64 kBackgroundStartMs = 1500;
    static constexpr qint64 kBackgroundStepMs = 200;

    // Without `warmImage` nothing is loaded.
    MediaBarPrefetch(std::shared_ptr<Clock> clock, WarmImage warmImage, bool phone);
    ~MediaBarPrefetch();

    void setScreen(double screenWidth, double barHeight, double devicePixelRatio);

    void around(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf);
    void galleryWindow(const std::vector<MediaBarSlideItem> &slides, int index);
    // Starts the slow pass over the slides after `index`, in place of any before.
    void background(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf);
    // The bar's list changed: a load starts the list again, and the first
    // ready list after it loads the slides around `index`, starts the slow
    // pass and, for the gallery, loads its group.
    void listChanged(bool loading, bool ready, const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf,
                     bool gallery);

private:
    struct Pass;
    mediabar::PrefetchWidths widths() const;
    void warm(const mediabar::PrefetchImage &image, std::function<void(bool)> done = {}) const;
    void step(std::size_t next);

    std::shared_ptr<Clock> m_clock;
    WarmImage m_warmImage;
    bool m_phone;
    double m_screenWidth = 1280;
    double m_barHeight = 720;
    double m_dpr = 1;
    std::shared_ptr<Pass> m_pass;
    bool m_listDone = false; // the first pass over the list ran
};

} // namespace tarvo
