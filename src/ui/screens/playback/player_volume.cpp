/*
 * Keeps the volume as a fraction-capable percentage from 0 to 100 and passes it to the engine and
 * the manager as a whole number. Changes come in through set() or from the manager's signal, and
 * both ways end in a delayed write to the preferences. flush() brings that write forward, and the
 * destructor calls it so that a late change is not lost.
 */
#include "ui/screens/playback/player_volume.h"

#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerVolume, "tarvotv.player")

PlayerVolume::PlayerVolume(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                           std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_clock(std::move(clock))
{
    m_volume = std::clamp(m_preferences->get(PreferenceDeclarations::playerVolume), 0.0, 100.0);
    applyToEngine();
    report();
    connect(&m_manager, &PlaybackManager::volumeChanged, this, [this](int volume) {
        // The engine gets rounded values, so 42.4 is sent as 42; an echo of 42 is 0.4 away and
        // must not overwrite the finer value.
        if (std::abs(volume - m_volume) < 0.5)
            return;
        m_volume = std::clamp<double>(volume, 0, 100);
        emit volumeChanged();
        persistLater();
    });
}

PlayerVolume::~PlayerVolume()
{
    m_indicatorTimer.reset();
    flush();
}

void PlayerVolume::flush()
{
    // A live timer means a value still unwritten; without one there is nothing to save.
    if (m_persistTimer) {
        m_persistTimer.reset();
        writeNow();
    }
}

void PlayerVolume::set(double volume)
{
    const double clamped = std::clamp(volume, 0.0, 100.0);
    // Compared after clamping: set(120) at 100 emits no change, though the engine, the report and
    // the write still run.
    const bool moved = clamped != m_volume;
    m_volume = clamped;
    applyToEngine();
    persistLater();
    report();
    if (moved)
        emit volumeChanged();
}

void PlayerVolume::setWithIndicator(double volume)
{
    set(volume);
    showIndicator();
}

void PlayerVolume::toggleMute()
{
    if (m_volume > 0) {
        // Kept as a fraction: muting at 35 stores 0.35, and the next toggle sets 35 again.
        m_beforeMute = m_volume / 100;
        set(0);
    } else {
        set(m_beforeMute > 0 ? m_beforeMute * 100 : 100);
    }
}

void PlayerVolume::applyToEngine()
{
    if (PlayerBackend *backend = m_manager.backend())
        backend->setVolume(int(std::lround(m_volume)));
}

void PlayerVolume::showIndicator()
{
    if (!m_indicatorVisible) {
        m_indicatorVisible = true;
        emit indicatorVisibleChanged();
    }
    // Each call replaces the running timer, so the indicator stays until kIndicatorMs after the
    // last change.
    m_indicatorTimer = m_clock->singleShot(std::chrono::milliseconds(kIndicatorMs), [this] {
        m_indicatorTimer.reset();
        m_indicatorVisible = false;
        emit indicatorVisibleChanged();
    });
}

// Mute has no flag of its own: a volume of 0 is reported as muted.
void PlayerVolume::report() { m_manager.reportVolumeState(m_volume <= 0, int(std::lround(m_volume))); }

void PlayerVolume::persistLater()
{
    m_persistTimer = m_clock->singleShot(std::chrono::milliseconds(kPersistMs), [this] {
        m_persistTimer.reset();
        writeNow();
    });
}

void PlayerVolume::writeNow()
{
    runDetached(m_preferences->set(PreferenceDeclarations::playerVolume, m_volume), lcPlayerVolume, "volume write");
}

} // namespace tarvo
