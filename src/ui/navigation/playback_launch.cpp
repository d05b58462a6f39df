#include "ui/navigation/playback_launch.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/navigation_log.h"
#include "ui/navigation/navigation_x.h"

#include <QPointer>

#include <qcorosignal.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlaybackLaunch, "tarvotv.playback")

namespace playback_launch_detail {

const QString kVideoPlayer = QStringLiteral("/player/video");

// Completes when the page has left the stack (at once when it already has).
QCoro::Task<> pageClosed(QPointer<RoutePage> page)
{
    if (!page || page->isClosed())
        co_return;
    co_await qCoro(page.data(), &RoutePage::closed);
}

} // namespace playback_launch_detail

bool PlaybackLaunchSession::isCurrent() const
{
    const std::shared_ptr<const PlaybackLaunchSlot> slot = m_slot.lock();
    return slot && slot->current().get() == this;
}

void ensureLaunchStillWanted(const PlaybackLaunchSessionPtr &session)
{
    if (session && !session->isWanted())
        throw PlayStartCancelled();
}

// The state of one video-player launch; the coroutine below hands every step
// to it.
class PlaybackLaunchRun {
public:
    PlaybackLaunchRun(AppRouter &router, RoutePage *context, PlaybackLaunchTarget &manager)
        : router(router)
        , launches(router.playbackLaunches())
        , context(context)
        , manager(manager)
    {
    }

    AppRouter &router;
    const std::shared_ptr<PlaybackLaunchSlot> launches;
    QPointer<RoutePage> context;
    PlaybackLaunchTarget &manager;
    PlaybackLaunchSessionPtr session;
    QPointer<RoutePage> playerPage;
    bool answer = false;
    bool stillPreparing = false;

    bool mounted() const { return NavigationX::isMounted(context.data()); }

    static void emptySlotIfHeld(PlaybackLaunchSlot &slot, const PlaybackLaunchSessionPtr &held)
    {
        if (slot.m_current == held)
            slot.m_current.reset();
    }

    void emptySlotIfHeld() { emptySlotIfHeld(*launches, session); }

    void finish()
    {
        session->m_finished = true;
        emptySlotIfHeld();
    }

    // Steps up to the pushed page. False: another launch's player is showing.
    bool begin()
    {
        PlaybackLaunchSessionPtr &current = launches->m_current;
        if (current) {
            if (router.hasPageAt(playback_launch_detail::kVideoPlayer))
                return false;
            current->m_finished = true;
            current.reset();
        }
        session = std::make_shared<PlaybackLaunchSession>(launches);
        current = session;
        try {
            manager.beginPlaybackPreparation();
            playerPage = router.push(playback_launch_detail::kVideoPlayer);
        } catch (...) {
            emptySlotIfHeld();
            manager.cancelPlaybackPreparation();
            throw;
        }
        // The session lives on in the slot and in this run; the page only
        // needs to reach it while both exist.
        std::weak_ptr<PlaybackLaunchSession> weak = session;
        std::weak_ptr<PlaybackLaunchSlot> weakSlot = launches;
        PlaybackLaunchTarget *target = &manager;
        QObject::connect(playerPage.data(), &RoutePage::closed, playerPage.data(), [weak, weakSlot, target] {
            const PlaybackLaunchSessionPtr s = weak.lock();
            if (!s)
                return;
            s->m_active = false;
            if (s->m_started)
                return;
            // Playback already going (the bring-up over) when the user left
            // the player: it ran, even though the start has not answered yet.
            if (!target->isPreparing())
                s->m_closedWhilePlaying = true;
            s->m_finished = true;
            target->cancelPlaybackPreparation();
            if (const std::shared_ptr<PlaybackLaunchSlot> slot = weakSlot.lock())
                emptySlotIfHeld(*slot, s);
        });
        return true;
    }

    bool stillWanted() const { return session->isWanted(); }
    // The start got playback going and the user closed the player before it
    // answered: nothing to stop or close, the launch counts as played.
    bool closedWhilePlaying() const { return session->m_closedWhilePlaying && !manager.isPreparing(); }

    void closePlayerPage()
    {
        if (!mounted() || !session->m_active || router.currentPage() == context.data())
            return;
        // The launch closes the page it opened: not a back press for the
        // page to handle itself.
        router.currentPage()->setPopGuard({});
        router.pop();
    }

    // After the start answered: true when it really started while still wanted.
    bool judge(bool startAnswer)
    {
        answer = startAnswer;
        stillPreparing = startAnswer && manager.isPreparing();
        if (stillPreparing)
            qCWarning(lcPlaybackLaunch) << "Bringup: start reported success without starting playback, closing the player";
        const bool success = startAnswer && !stillPreparing && stillWanted();
        if (success)
            session->m_started = true;
        return success;
    }

    void failed()
    {
        // A start that got playback going for a player page that has gone
        // meanwhile must not leave it playing unseen.
        if (answer)
            manager.stop(true);
        closePlayerPage();
        manager.cancelPlaybackPreparation();
        finish();
    }

    void canceled()
    {
        manager.cancelPlaybackPreparation();
        finish();
    }

    void crashed()
    {
        closePlayerPage();
        manager.cancelPlaybackPreparation();
        finish();
    }
};

namespace playback_launch_detail {

QCoro::Task<bool> awaitPlayerClosed(std::shared_ptr<PlaybackLaunchRun> run)
{
    if (run->manager.isExternalPlaybackPending()) {
        run->closePlayerPage();
        co_await pageClosed(run->playerPage);
        if (!run->mounted()) {
            run->finish();
            co_return false;
        }
        QPointer<RoutePage> external = run->router.push(QStringLiteral("/player/external"));
        co_await pageClosed(external);
    } else {
        co_await pageClosed(run->playerPage);
    }
    run->finish();
    co_return true;
}

QCoro::Task<bool> launchVideo(std::shared_ptr<PlaybackLaunchRun> run, PlaybackStart start)
{
    if (!run->begin())
        co_return false;
    try {
        co_await run->router.frames().frameEnd();
        if (!run->stillWanted()) {
            run->finish();
            co_return false;
        }
        const bool answer = co_await start(run->session);
        if (!run->judge(answer)) {
            if (answer && run->closedWhilePlaying()) {
                run->finish();
                co_return true;
            }
            run->failed();
            co_return false;
        }
        const bool ran = co_await awaitPlayerClosed(run);
        co_return ran;
    } catch (const PlayStartCancelled &) {
        // The start is over. Played when the viewer closed the player once it
        // was going; a launch still wanted (nothing to play, the retry
        // declined) closes its player; one no longer wanted only ends.
        const bool played = run->closedWhilePlaying();
        if (!played && run->stillWanted())
            run->crashed();
        else
            run->canceled();
        co_return played;
    } catch (...) {
        run->crashed();
        throw;
    }
}

QCoro::Task<bool> launchAfterStart(AppRouter &router, QPointer<RoutePage> context, QString location,
                                   PlaybackStart start)
{
    const bool started = co_await start(nullptr);
    if (!started || !NavigationX::isMounted(context.data()))
        co_return false;
    QPointer<RoutePage> page = router.push(location);
    co_await pageClosed(page);
    co_return true;
}

} // namespace playback_launch_detail

QCoro::Task<bool> launchPlayerWhilePreparing(AppRouter &router, RoutePage *context, QString location,
                                             PlaybackLaunchTarget &manager, PlaybackStart start)
{
    if (!NavigationX::isMounted(context))
        co_return false;
    if (location != playback_launch_detail::kVideoPlayer) {
        const bool ran =
            co_await playback_launch_detail::launchAfterStart(router, QPointer<RoutePage>(context), location, start);
        co_return ran;
    }
    auto run = std::make_shared<PlaybackLaunchRun>(router, context, manager);
    const bool ran = co_await playback_launch_detail::launchVideo(run, start);
    co_return ran;
}

} // namespace tarvo
