#pragma once

// The media bar's two rotation timers: the slides' interval, started again by
// every change and held while the bar is, and the banner's own timer, which
// keeps its period (BannerRotation). A start reads the interval and whether
// auto-advance is on; each tick of the slides' timer arms the next one before
// it is told, so the controller decides what the step does.

#include <QObject>

#include <memory>

namespace tarvo {

class BannerRotation;
class Clock;
class UserPreferences;

class MediaBarRotation : public QObject {
    Q_OBJECT
public:
    MediaBarRotation(std::shared_ptr<Clock> clock, std::shared_ptr<UserPreferences> preferences, QObject *parent);
    ~MediaBarRotation() override;

    // Starts the interval again: the banner's timer unless `bannerHeld` for
    // the banner style, else the slides' timer unless `held` or
    // auto-advance is off.
    void restart(bool banner, bool bannerHeld, bool held);
    // Both timers end; true when the slides' timer ran.
    bool stop();
    // The slides' timer ends (the bookshelf at its last slide).
    void halt() { m_tick.reset(); }
    bool running() const;

signals:
    // The slides' interval passed.
    void due();
    // The banner's period passed.
    void bannerDue();
    void bannerRunningChanged();

private:
    void tick();

    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<UserPreferences> m_preferences;
    BannerRotation *m_banner; // a child
    std::shared_ptr<void> m_tick;
};

} // namespace tarvo
