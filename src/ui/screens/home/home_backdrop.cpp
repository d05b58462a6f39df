/*
 * Keeps the backdrop's url and display settings, and emits a signal only when a value differs from
 * the one held.
 */
#include "ui/screens/home/home_backdrop.h"

#include "data/services/background_service.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

void HomeBackdrop::follow(BackgroundService &background)
{
    // Picks up what was published before the connection below exists, which reports later images
    // only.
    if (const QString current = background.currentBackground(); current != m_url) {
        m_url = current;
        emit urlChanged();
    }
    connect(&background, &BackgroundService::backgroundPublished, this, [this](const QString &url) {
        if (url == m_url)
            return;
        m_url = url;
        emit urlChanged();
    });
}

void HomeBackdrop::set(bool enabled, int blur, double viewportWidth, double devicePixelRatio)
{
    if (enabled == m_enabled && blur == m_blur && viewportWidth == m_viewportWidth && devicePixelRatio == m_dpr)
        return;
    m_enabled = enabled;
    m_blur = blur;
    m_viewportWidth = viewportWidth;
    m_dpr = devicePixelRatio;
    emit settingsChanged();
}

int HomeBackdrop::decodeWidth() const
{
    // A blurred backdrop shows no detail a smaller decode would lose.
    const double width = m_viewportWidth * std::clamp(m_dpr, 1.0, 2.0) * (m_blur > 0 ? 0.6 : 1.0);
    // A 1280 wide window at ratio 1 gives 768 with blur and 1280 without; 600 with blur gives 360,
    // raised to 480.
    return int(std::clamp(std::round(width), 480.0, 1280.0));
}

} // namespace tarvo
