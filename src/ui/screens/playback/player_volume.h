#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class PlaybackManager;
class UserPreferences;

// The player screen's volume, 0 to 100: read from the stored setting when the
// screen opens, sent to the engine and reported to the playback manager at
// every change, written back to the setting once it rested for 400 ms (and at
// once when the screen closes), and shown by an indicator for 800 ms after a
// step. A change the manager reports (a remote command) is taken over.
class PlayerVolume : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIndicatorMs = 800;
    static constexpr qint64 kPersistMs = 400;

    PlayerVolume(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                 std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes a change still waiting to be written.
    ~PlayerVolume() override;

    double volume() const { return m_volume; }
    bool indicatorVisible() const { return m_indicatorVisible; }

    // Clamped to 0–100; the engine, the manager and (later) the setting follow.
    void set(double volume);
    // set, with the indicator shown.
    void setWithIndicator(double volume);
    // Muting keeps the level it left; unmuting returns to it (full when none).
    void toggleMute();
    // The engine the manager has now gets the volume (a new engine).
    void applyToEngine();
    // A change still waiting is written now (the screen closes).
    void flush();

signals:
    void volumeChanged();
    void indicatorVisibleChanged();

private:
    void showIndicator();
    void report();
    void persistLater();
    void writeNow();

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    double m_volume = 100;
    double m_beforeMute = 1.0;
    bool m_indicatorVisible = false;
    std::shared_ptr<void> m_indicatorTimer;
    std::shared_ptr<void> m_persistTimer;
};

} // namespace tarvo
