/*
 * Turns touches on the phone layout into relative seeks and into volume or brightness changes. A
 * double tap needs doubleTapDown first, which stores the place, and then doubleTap, which uses it
 * up; a drag needs dragStarted to fix its start value before dragMoved applies distances to it.
 * Indicators are hidden again by timers whose handles this object holds.
 */
#include "ui/screens/playback/player_gestures.h"

#include "ui/components/player/player_services.h"
#include "ui/screens/playback/player_volume.h"

#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "ui/screens/playback/video_player_state.h"

#include <algorithm>

namespace tarvo {

PlayerGestures::PlayerGestures(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                               const PlayerScreenFacts &screen, PlayerVolume *volume, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
    , m_clock(std::move(clock))
    , m_screen(screen)
    , m_volume(volume)
{
    m_notifier.start();
}

PlayerGestures::~PlayerGestures()
{
    // The timer callbacks capture this, so their handles are dropped before the members go.
    m_forward.timer.reset();
    m_back.timer.reset();
    m_brightnessTimer.reset();
}

bool PlayerGestures::gesturesAllowed() const
{
    return m_screen.layout() == PlayerLayout::phone && !m_screen.controlsLocked() && !m_screen.prerollPlaying();
}

void PlayerGestures::doubleTapDown(double x, double y)
{
    if (gesturesAllowed())
        m_doubleTapPosition = QPointF(x, y);
}

void PlayerGestures::doubleTap(double screenWidth)
{
    if (!gesturesAllowed())
        return;
    // Taking the position out lets one press serve one double tap; a tap without a stored press
    // does nothing.
    const std::optional<QPointF> position = std::exchange(m_doubleTapPosition, std::nullopt);
    if (!position)
        return;
    // The exact middle counts as forward: at width 1000, x = 500 skips forward and 499 back.
    skip(position->x() >= screenWidth / 2);
}

void PlayerGestures::skip(bool forward)
{
    const qint64 amount = m_preferences->get(forward ? PreferenceDeclarations::skipForwardLength
                                                     : PreferenceDeclarations::skipBackLength);
    // The seek carries this tap's amount alone, while the indicator shows the sum. Two skips of 10
    // s send 10000 twice and show 20.
    emit seekRequested(forward ? amount : -amount);
    Side &side = forward ? m_forward : m_back;
    side.accumulatedMs += amount;
    side.visible = true;
    publish();
    // A further skip on this side replaces the timer, so the sum is cleared 600 ms after the last
    // one.
    side.timer = m_clock->singleShot(std::chrono::milliseconds(kDoubleTapIndicatorMs), [this, forward] {
        Side &s = forward ? m_forward : m_back;
        s.timer.reset();
        s.visible = false;
        s.accumulatedMs = 0;
        publish();
    });
}

void PlayerGestures::dragStarted(double x, double y, double width, double height, double topInset, double bottomInset)
{
    // Set before the checks, so a drag refused below stays ignored in dragMoved.
    m_dragIgnored = true;
    if (!gesturesAllowed() || !m_preferences->get(PreferenceDeclarations::playerSwipeGestures) || height <= 0)
        return;
    // The larger one wins: an inset of 30 gives a band of 48, an inset of 60 gives 60.
    const double topBand = std::max(topInset, kEdgeBand);
    const double bottomBand = std::max(bottomInset, kEdgeBand);
    if (y < topBand || y > height - bottomBand)
        return;
    m_dragIgnored = false;
    m_dragStartY = y;
    m_dragHeight = height;
    m_dragAdjustsVolume = x > width / 2;
    // Both kinds work on a scale of 0 to 1, so the volume's 0 to 100 is divided here and
    // multiplied back in dragMoved.
    m_dragStartValue = m_dragAdjustsVolume ? (m_volume ? m_volume->volume() / 100 : 1.0) : m_brightness;
}

void PlayerGestures::dragMoved(double y)
{
    if (m_dragIgnored)
        return;
    // Upwards raises; 70 % of the height spans the whole range.
    const double change = (m_dragStartY - y) / (m_dragHeight * kDragSpan);
    // Measured from the start of the drag, not from the last step. At height 1000 and start value
    // 0.5, 140 px upwards gives 140 / 700 = 0.2 and so 0.7, while 600 px would pass 1 and is held
    // there.
    const double value = std::clamp(m_dragStartValue + change, 0.0, 1.0);
    if (m_dragAdjustsVolume) {
        if (m_volume)
            m_volume->setWithIndicator(value * 100);
        return;
    }
    m_brightness = value;
    m_brightnessIndicatorVisible = true;
    publish();
    m_brightnessTimer = m_clock->singleShot(std::chrono::milliseconds(kBrightnessIndicatorMs), [this] {
        m_brightnessTimer.reset();
        m_brightnessIndicatorVisible = false;
        publish();
    });
}

} // namespace tarvo
