#include "ui/screens/home/mediabar/media_bar_prefetch.h"

#include <async_support/clock.h>

namespace tarvo {

// One background pass: its slides' images and its timer. Dropped when the
// next pass starts, so an image of this pass that arrives later goes no further.
struct MediaBarPrefetch::Pass {
    std::vector<std::vector<mediabar::PrefetchImage>> work;
    std::unique_ptr<Timer> timer;
};

MediaBarPrefetch::MediaBarPrefetch(std::shared_ptr<Clock> clock, WarmImage warmImage, bool phone)
    : m_clock(std::move(clock)), m_warmImage(std::move(warmImage)), m_phone(phone)
{
}

MediaBarPrefetch::~MediaBarPrefetch() = default;

void MediaBarPrefetch::setScreen(double screenWidth, double barHeight, double devicePixelRatio)
{
    m_screenWidth = screenWidth;
    m_barHeight = barHeight;
    m_dpr = devicePixelRatio;
}

mediabar::PrefetchWidths MediaBarPrefetch::widths() const
{
    return mediabar::prefetchWidths(m_screenWidth, m_barHeight, m_dpr, m_phone);
}

void MediaBarPrefetch::warm(const mediabar::PrefetchImage &image, std::function<void(bool)> done) const
{
    if (m_warmImage)
        m_warmImage(image.url, image.width, done ? std::move(done) : [](bool) {});
    else if (done)
        done(false);
}

void MediaBarPrefetch::around(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf)
{
    for (const auto &image : mediabar::prefetchAround(slides, index, bookshelf, widths()))
        warm(image);
}

void MediaBarPrefetch::galleryWindow(const std::vector<MediaBarSlideItem> &slides, int index)
{
    for (const auto &image : mediabar::prefetchGalleryWindow(slides, index, widths()))
        warm(image);
}

void MediaBarPrefetch::background(const std::vector<MediaBarSlideItem> &slides, int index, bool bookshelf)
{
    m_pass = std::make_shared<Pass>();
    m_pass->work = mediabar::prefetchBackground(slides, index, bookshelf, widths());
    if (m_pass->work.empty()) {
        m_pass.reset();
        return;
    }
    m_pass->timer = m_clock->singleShot(std::chrono::milliseconds(kBackgroundStartMs), [this] { step(0); });
}

void MediaBarPrefetch::listChanged(bool loading, bool ready, const std::vector<MediaBarSlideItem> &slides, int index,
                                   bool bookshelf, bool gallery)
{
    if (loading)
        m_listDone = false;
    if (!ready || m_listDone)
        return;
    m_listDone = true;
    around(slides, index, bookshelf);
    background(slides, index, bookshelf);
    if (gallery)
        galleryWindow(slides, index);
}

void MediaBarPrefetch::step(std::size_t next)
{
    if (!m_pass || next >= m_pass->work.size())
        return;
    m_pass->timer = m_clock->singleShot(std::chrono::milliseconds(kBackgroundStepMs), [this, next] {
        const std::weak_ptr<Pass> pass = m_pass;
        const std::vector<mediabar::PrefetchImage> images = m_pass->work.at(next);
        auto remaining = std::make_shared<std::size_t>(images.size());
        for (const auto &image : images) {
            warm(image, [this, pass, next, remaining](bool) {
                // The pass lives while this object does and no later pass
                // took its place: only then does it go on.
                if (--*remaining == 0 && !pass.expired())
                    step(next + 1);
            });
        }
    });
}

} // namespace tarvo
