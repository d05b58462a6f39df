#pragma once

// The banner style's own auto-advance timer. Unlike the other styles, whose
// every slide change starts the interval again, the banner's timer keeps its
// period: it is (re)started when the banner appears, by a manual change and
// when the home screen holds or releases it, and its ticks move the slide
// without restarting it. The period is read at each start. A tick that finds
// auto-advance switched off ends the timer and asks for nothing.

#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class Timer;
class UserPreferences;

class BannerRotation : public QObject {
    Q_OBJECT
public:
    BannerRotation(std::shared_ptr<Clock> clock, std::shared_ptr<UserPreferences> preferences,
                   QObject *parent = nullptr);
    ~BannerRotation() override;

    // Cancels the timer, then starts it unless `held` or auto-advance is off.
    void restart(bool held);
    void stop();
    bool running() const { return bool(m_timer); }

signals:
    // One period has passed with auto-advance on.
    void due();
    void runningChanged();

private:
    void tick();

    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<UserPreferences> m_preferences;
    std::unique_ptr<Timer> m_timer; // repeating while it runs
};

} // namespace tarvo
