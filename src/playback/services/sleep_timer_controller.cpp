#include "playback/services/sleep_timer_controller.h"

#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <QCoroTask>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSleepTimer, "tarvotv.playback.sleep")

namespace tarvo {

namespace {

QCoro::Task<void> pauseIgnoringErrors(std::shared_ptr<PlaybackManager> manager)
{
    try {
        co_await manager->pause();
    } catch (...) {
        qCWarning(lcSleepTimer).noquote() << "pause at the end of the sleep timer failed:" << failureReason();
    }
}

} // namespace

SleepTimerController::SleepTimerController(std::shared_ptr<PlaybackManager> manager,
                                           std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_manager(std::move(manager)), m_clock(std::move(clock))
{
}

SleepTimerController::~SleepTimerController() { dispose(); }

void SleepTimerController::dispose()
{
    m_tick.reset();
    for (const QMetaObject::Connection &c : std::as_const(m_follow))
        disconnect(c);
    m_follow.clear();
}

bool SleepTimerController::counting() const
{
    return m_mode != SleepTimerMode::off && !m_paused && m_manager && m_manager->state().isPlaying();
}

void SleepTimerController::startDuration(qint64 durationMs)
{
    cancel();
    if (durationMs <= 0)
        return;
    m_mode = SleepTimerMode::duration;
    m_remainingMs = m_totalMs = durationMs;
    m_lastMode = m_mode;
    m_lastDurationMs = durationMs;
    scheduleTick();
    emit changed();
}

void SleepTimerController::startEndOfChapter(const QList<qint64> &chapterStartsMs, qint64 positionMs,
                                             qint64 durationMs)
{
    cancel();
    qint64 target = durationMs;
    for (qint64 start : chapterStartsMs) {
        if (start > positionMs + kChapterLeadMs) {
            target = start;
            break;
        }
    }
    if (positionMs >= target)
        return;
    m_mode = SleepTimerMode::endOfChapter;
    m_targetMs = target;
    m_remainingMs = m_totalMs = target - positionMs;
    m_lastMode = m_mode;
    m_lastDurationMs = m_totalMs;
    if (m_manager) {
        m_follow << connect(&m_manager->state(), &PlayerState::positionChanged, this, [this](qint64 position) {
            if (m_mode != SleepTimerMode::endOfChapter)
                return;
            m_remainingMs = std::max<qint64>(0, m_targetMs - position);
            if (m_remainingMs == 0)
                complete();
            else
                emit changed();
        });
        m_follow << connect(&m_manager->queue(), &QueueService::queueChanged, this, [this] { cancel(); });
    }
    scheduleTick();
    emit changed();
}

void SleepTimerController::scheduleTick()
{
    m_tick = m_clock->singleShot(std::chrono::milliseconds(kTickMs), [this] { onTick(); });
}

void SleepTimerController::onTick()
{
    if (m_mode == SleepTimerMode::off)
        return;
    if (counting()) {
        m_remainingMs = std::max<qint64>(0, m_remainingMs - kTickMs);
        if (m_remainingMs == 0) {
            complete();
            return;
        }
        emit changed();
    }
    scheduleTick();
}

void SleepTimerController::complete()
{
    if (m_manager)
        pauseIgnoringErrors(m_manager);
    emit completed();
    cancel();
}

void SleepTimerController::cancel()
{
    dispose();
    m_mode = SleepTimerMode::off;
    m_remainingMs = 0;
    m_totalMs = 0;
    m_targetMs = 0;
    m_paused = false;
    emit changed();
}

void SleepTimerController::pauseTimer()
{
    if (m_mode == SleepTimerMode::off)
        return;
    m_paused = true;
    emit changed();
}

void SleepTimerController::resumeTimer()
{
    if (m_mode == SleepTimerMode::off)
        return;
    m_paused = false;
    emit changed();
}

} // namespace tarvo
