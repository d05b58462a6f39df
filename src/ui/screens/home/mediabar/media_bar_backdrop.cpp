/*
 * Hands picture urls to the background service; follow() filters repeats, show() does not.
 */
#include "ui/screens/home/mediabar/media_bar_backdrop.h"

#include "data/services/background_service.h"

namespace tarvo {

void MediaBarBackdrop::show(const QString &url)
{
    if (m_background && !url.isEmpty())
        m_background->setBackgroundUrl(url, BackgroundService::BlurContext::browsing);
}

void MediaBarBackdrop::follow(const QString &url)
{
    if (url.isEmpty() || url == m_followed)
        return;
    // m_followed is left as it was, so a later call can still set this url.
    if (!m_background || m_background->currentBackground() == url)
        return;
    show(url);
    m_followed = url;
}

} // namespace tarvo
