#pragma once

#include <QList>
#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class PlaybackManager;

enum class SleepTimerMode { off, duration, endOfChapter };

// Pauses playback after a while or at the end of the chapter. It counts only
// while playback plays and the timer is not paused; at zero it pauses
// playback, announces completion and cancels itself.
class SleepTimerController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTickMs = 1000;
    // A chapter start this close ahead counts as the current chapter's.
    static constexpr qint64 kChapterLeadMs = 1500;

    SleepTimerController(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<Clock> clock,
                         QObject *parent = nullptr);
    ~SleepTimerController() override;

    SleepTimerMode mode() const { return m_mode; }
    qint64 remainingMs() const { return m_remainingMs; }
    qint64 totalMs() const { return m_totalMs; }
    bool isPaused() const { return m_paused; }
    SleepTimerMode lastMode() const { return m_lastMode; }
    qint64 lastDurationMs() const { return m_lastDurationMs; }

    void startDuration(qint64 durationMs);
    void startEndOfChapter(const QList<qint64> &chapterStartsMs, qint64 positionMs, qint64 durationMs);
    void cancel();
    void pauseTimer();
    void resumeTimer();
    void dispose();

signals:
    // Any change, and once a second while counting.
    void changed();
    // The timer ran out and paused playback.
    void completed();

private:
    void scheduleTick();
    void onTick();
    void complete();
    bool counting() const;

    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<Clock> m_clock;
    SleepTimerMode m_mode = SleepTimerMode::off;
    qint64 m_remainingMs = 0;
    qint64 m_totalMs = 0;
    qint64 m_targetMs = 0;
    bool m_paused = false;
    SleepTimerMode m_lastMode = SleepTimerMode::off;
    qint64 m_lastDurationMs = 0;
    std::shared_ptr<void> m_tick;
    QList<QMetaObject::Connection> m_follow;
};

} // namespace tarvo
