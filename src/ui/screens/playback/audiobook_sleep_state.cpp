/*
 * Drives the sleep sheet, the badge and the expiry dialog from the shared timer plus a little
 * state of its own: whether the sheet is open, whether a choice should also resume playback, and a
 * snapshot taken when the timer ran out. Timer values are read afresh on each getter call, while
 * changes to the sheet or the dialog are followed by m_player.publish(). timerCompleted() fills
 * the snapshot; restart(), stopAfterExpiry() and addCustom() clear it, which closes the dialog.
 */
#include "ui/screens/playback/audiobook_sleep_state.h"

#include "l10n/app_localizations.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "ui/screens/playback/audiobook_chapters_state.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <async_support/detached_task.h>

namespace tarvo {

using namespace audiobook;

// The order matters: tile() returns a position in this list plus one, so an inserted value
// renumbers the tiles after it.
const QList<int> &AudiobookSleepState::sleepMinutes()
{
    static const QList<int> values{5, 15, 30, 45, 60, 90, 120};
    return values;
}

AudiobookSleepState::AudiobookSleepState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
}

bool AudiobookSleepState::active() const { return m_player.collaborators().sleepTimer->mode() != SleepTimerMode::off; }

QString AudiobookSleepState::badge() const
{
    // Milliseconds times 1000 gives the formatter microseconds: 90,000 ms goes in as 90,000,000.
    return active() ? formatCompact(m_player.collaborators().sleepTimer->remainingMs() * 1000) : QString();
}

void AudiobookSleepState::openSheet()
{
    // A sheet opened here only sets the timer. Clearing the flag drops a resume request left over
    // from addCustom().
    m_resumeOnSelect = false;
    m_sheetOpen = true;
    m_player.publish();
}

void AudiobookSleepState::closeSheet()
{
    m_sheetOpen = false;
    m_player.publish();
}

QString AudiobookSleepState::sheetTitle() const
{
    const SleepTimerController &t = *m_player.collaborators().sleepTimer;
    if (t.mode() == SleepTimerMode::off)
        return currentAppLocalizations().audiobookSleepTimer();
    const QString head = t.isPaused() ? QStringLiteral("Sleep Timer Paused — Time Remaining: ")
                                      : QStringLiteral("Sleep Mode Activated — Time Remaining: ");
    return head + formatCountdown(t.remainingMs() * 1000);
}

bool AudiobookSleepState::paused() const { return m_player.collaborators().sleepTimer->isPaused(); }

int AudiobookSleepState::tile() const
{
    const SleepTimerController &t = *m_player.collaborators().sleepTimer;
    if (t.mode() == SleepTimerMode::endOfChapter)
        return 0;
    if (t.mode() != SleepTimerMode::duration)
        return -1;
    // A total of 2,700,000 ms gives 45, found at index 3, so tile 4. A length outside the list,
    // such as 20 minutes, gives -1.
    const qint64 minutes = t.totalMs() / 60'000;
    for (int i = 0; i < sleepMinutes().size(); ++i)
        if (minutes == sleepMinutes()[i])
            return i + 1;
    return -1;
}

void AudiobookSleepState::chooseMinutes(int minutes)
{
    const bool resume = m_resumeOnSelect;
    closeSheet();
    const AudiobookPlayerCollaborators &c = m_player.collaborators();
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its own frame while captures die with the lambda object. The shared
    // pointers keep the three services alive until the task ends.
    runDetached([](std::shared_ptr<UserPreferences> preferences, std::shared_ptr<SleepTimerController> timer,
                   std::shared_ptr<PlaybackManager> manager, int minutes, bool resume) -> QCoro::Task<void> {
        // The preset is stored first, so an exception from the store skips both the timer start
        // and the resume.
        co_await preferences->set(PreferenceDeclarations::audiobookSleepPresetMin, qint64(minutes));
        timer->startDuration(qint64(minutes) * 60'000);
        if (resume)
            co_await manager->resume();
    }(c.preferences, c.sleepTimer, c.manager, minutes, resume), lcAudiobook, "starting the sleep timer");
}

void AudiobookSleepState::chooseEndOfChapter()
{
    const bool resume = m_resumeOnSelect;
    closeSheet();
    const AudiobookPlayerCollaborators &c = m_player.collaborators();
    // Unlike a minute choice, this stores no preset and starts the timer before the call returns.
    c.sleepTimer->startEndOfChapter(chapterStarts(m_player.chapters()->list()), m_player.posMs(),
                                    c.manager->state().durationMs());
    if (resume)
        runDetached(c.manager->resume(), lcAudiobook, "resuming after the sleep choice");
}

void AudiobookSleepState::stop()
{
    // Cancelling first lets the publish inside closeSheet() see the timer already changed.
    m_player.collaborators().sleepTimer->cancel();
    closeSheet();
}

void AudiobookSleepState::togglePause()
{
    SleepTimerController &timer = *m_player.collaborators().sleepTimer;
    if (timer.isPaused())
        timer.resumeTimer();
    else
        timer.pauseTimer();
}

void AudiobookSleepState::timerCompleted()
{
    const SleepTimerController &timer = *m_player.collaborators().sleepTimer;
    // The snapshot keeps the mode, length and chapter starts as they were at expiry, so the dialog
    // and restart() do not depend on what the timer or the chapter list hold later.
    Expiry expiry;
    expiry.lastMode = int(timer.lastMode());
    expiry.lastDurationMs = timer.lastDurationMs();
    expiry.chapterStarts = chapterStarts(m_player.chapters()->list());
    m_expiry = expiry;
    m_player.publish();
}

QString AudiobookSleepState::expiryText() const
{
    if (!m_expiry)
        return {};
    QString timer;
    switch (SleepTimerMode(m_expiry->lastMode)) {
    case SleepTimerMode::duration: timer = QStringLiteral("%1 min").arg(m_expiry->lastDurationMs / 60'000); break;
    case SleepTimerMode::endOfChapter: timer = currentAppLocalizations().audiobookSleepEndOfChapter(); break;
    default: timer = QStringLiteral("chosen timer"); break;
    }
    return QStringLiteral("Your sleep timer (%1) has finished. What would you like to do?").arg(timer);
}

void AudiobookSleepState::restart()
{
    if (!m_expiry)
        return;
    // Copied out before the reset, which destroys the stored value.
    const Expiry expiry = *m_expiry;
    m_expiry.reset();
    m_player.publish();
    const AudiobookPlayerCollaborators &c = m_player.collaborators();
    // A duration runs again at its full length; end of chapter is worked out from the present
    // position with the saved chapter starts. With another mode no timer starts, but playback
    // still resumes.
    if (SleepTimerMode(expiry.lastMode) == SleepTimerMode::duration)
        c.sleepTimer->startDuration(expiry.lastDurationMs);
    else if (SleepTimerMode(expiry.lastMode) == SleepTimerMode::endOfChapter)
        c.sleepTimer->startEndOfChapter(expiry.chapterStarts, m_player.posMs(), c.manager->state().durationMs());
    runDetached(c.manager->resume(), lcAudiobook, "resuming after the sleep timer");
}

void AudiobookSleepState::stopAfterExpiry()
{
    m_expiry.reset();
    m_player.publish();
}

void AudiobookSleepState::addCustom()
{
    m_expiry.reset();
    // The sheet is opened directly because openSheet() would clear the resume flag that the next
    // choice has to find set.
    m_sheetOpen = true;
    m_resumeOnSelect = true;
    m_player.publish();
}

} // namespace tarvo
