/*
 * Builds a complete player screen in memory and turns its effects into plain values a test can
 * compare. A test creates a ScreenRig, may change its fields or add collaborators, calls open(),
 * and then drives the screen through play(), key(), the clock and the fakes. Results come back as
 * strings in the transport list, counters and flags. The page and the rig refer to each other, so
 * the page's methods are defined after the rig.
 */
#pragma once

// The video player screen over a playback manager with a scripted engine, a
// clock the test moves, a fake window and a page whose route hooks record
// what the screen asked of them. Transport actions are taken over by the
// manager's interceptor and recorded, so the engine sees none of them.

#include <async_support/clock.h>
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/player_session_facts.h"
#include "ui/screens/playback/player_window.h"
#include "ui/screens/playback/video_player_state.h"
#include "util/window/system_ui.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_player_backend.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <typed_preference_store/preference_store.h>

namespace tarvo::test {

class FakePlayerWindow final : public PlayerWindow {
public:
    // Writing these fields directly sets a state silently, for example a window already fullscreen
    // before the screen opens; the methods below are the way to change one with its signal.
    bool fullscreen = false;
    bool onTop = false;
    bool background = false;

    bool isFullscreen() const override { return fullscreen; }
    void setFullscreen(bool on) override
    {
        // Emits only on a real change, so a listener that calls setFullscreen with the value it
        // was just told ends there instead of looping.
        if (on == fullscreen)
            return;
        fullscreen = on;
        emit fullscreenChanged();
    }
    bool isAlwaysOnTop() const override { return onTop; }
    void setAlwaysOnTop(bool on) override { onTop = on; }
    bool isInBackground() const override { return background; }
    // Unlike setFullscreen, this emits even when the value stays the same. The field is set first,
    // so a listener asking isInBackground() gets the new answer.
    void goToBackground(bool inBackground)
    {
        background = inBackground;
        emit backgroundChanged(inBackground);
    }
};

// The session around the player as a test sets it.
struct RigSession final : PlayerSessionFacts {
    bool castActive() const override { return cast; }
    QString castKind() const override { return kind; }
    bool syncPlayInGroup() const override { return inGroup; }
    bool canManageSubtitles() const override { return manageSubtitles; }
    bool cast = false;
    QString kind;
    bool inGroup = false;
    bool manageSubtitles = false;
};

// The screen as the player's parts (gestures, prompts, panels, seek
// thumbnails) read it, as a test sets it.
struct RigScreenFacts final : PlayerScreenFacts {
    PlayerLayout layout() const override { return shownLayout; }
    bool controlsVisible() const override { return controls; }
    bool controlsLocked() const override { return locked; }
    bool prerollPlaying() const override { return preroll; }
    bool isPlaying() const override { return playing; }
    bool seekBarScrubbing() const override { return scrubbing; }
    // The defaults describe undisturbed desktop playback with the controls hidden. These values
    // are independent of the manager's state in ScreenRig: changing one does not change the other,
    // and no signal tells of it.
    PlayerLayout shownLayout = PlayerLayout::desktop;
    bool controls = false;
    bool locked = false;
    bool preroll = false;
    bool playing = true;
    bool scrubbing = false;
};

// The items' servers: one client for every entry; a mark fails when the test
// says so, else it is counted.
struct RigItems final : PlayerItemServices {
    std::shared_ptr<MediaServerClient> clientFor(const QueueEntry &) const override { return client; }
    QCoro::Task<std::optional<QString>> failureExplanation(QueueEntry) override { co_return std::nullopt; }
    QCoro::Task<void> setFavorite(QueueEntry entry, bool favorite) override
    {
        // Thrown inside the coroutine, so the exception travels in the task and reaches whoever
        // awaits it; the mark is not added. Otherwise an entry with id 42 adds "favourite 42" or
        // "not favourite 42".
        if (failure)
            std::rethrow_exception(failure);
        marks << (favorite ? QStringLiteral("favourite ") : QStringLiteral("not favourite ")) + entry.id();
        co_return;
    }
    QCoro::Task<void> markPlayed(QueueEntry entry) override
    {
        marks << QStringLiteral("played ") + entry.id();
        co_return;
    }
    std::shared_ptr<MediaServerClient> client;
    std::exception_ptr failure;
    QStringList marks;
};

// Declared ahead because RigPage keeps a reference to the rig, while the rig's open() creates the
// page.
struct ScreenRig;

// The page the screen is shown on: a test puts an overlay above it and counts its pops.
struct RigPage final : PlayerPage {
    explicit RigPage(ScreenRig &rig) : rig(rig) {}
    bool isCurrentRoute() const override;
    bool dismissTopOverlay() override;
    void popRoute(const QVariant &result) override;
    void afterFrame(std::function<void()> work) override;
    ScreenRig &rig;
};

// Takes every transport action over with what `take` does.
struct RigTransport final : TransportInterceptor {
    // Must be set when intercept() is called, since calling an empty std::function throws;
    // engaged() reports whether it is.
    std::function<QCoro::Task<bool>(TransportAction, std::optional<qint64>, TransportOrigin)> take;
    bool engaged() const override { return bool(take); }
    QCoro::Task<bool> intercept(TransportAction action, std::optional<qint64> position, TransportOrigin origin) override
    {
        return take(action, position, origin);
    }
};

struct ScreenRig {
    explicit ScreenRig(PlayerLayout layout = PlayerLayout::desktop) : layout(layout)
    {
        store.initBlocking();
        prefs = std::make_shared<UserPreferences>(store);
        // The backend gets a bare pointer to the clock, which the rig keeps alive by holding it in
        // a member declared before the backend.
        backend = std::make_shared<FakePlayerBackend>(clock.get());
        PlaybackManager::Collaborators c;
        c.clock = clock;
        c.transport = interceptor;
        manager = std::make_shared<PlaybackManager>(std::move(c));
        manager->setBackend(backend);
        // Can be assigned after the manager is built because both share the same interceptor
        // object. A test may replace it to answer differently.
        interceptor->take = [this](TransportAction action, std::optional<qint64> position,
                                   TransportOrigin) -> QCoro::Task<bool> {
            transport << transportName(action) + (position ? QStringLiteral(" %1").arg(*position) : QString());
            // Pause and resume also flip the manager's playing flag, as no engine is there to do
            // it. Other actions are only recorded: a seek to 90000 adds "seek 90000" and leaves
            // the position where it was.
            if (action == TransportAction::pause)
                manager->state().setPlaying(false);
            else if (action == TransportAction::resume)
                manager->state().setPlaying(true);
            co_return true;
        };
    }

    ~ScreenRig()
    {
        // The screen goes before the static system UI state is reset, and while the window,
        // manager and page's rig it refers to still exist.
        state.reset();
        SystemUi::resetForTesting();
    }

    static QString transportName(TransportAction action)
    {
        // Without a default case, compilers that warn about unhandled enum values point out a new
        // action that has no name here.
        switch (action) {
        case TransportAction::resume: return QStringLiteral("resume");
        case TransportAction::pause: return QStringLiteral("pause");
        case TransportAction::seek: return QStringLiteral("seek");
        case TransportAction::stop: return QStringLiteral("stop");
        case TransportAction::next: return QStringLiteral("next");
        case TransportAction::previous: return QStringLiteral("previous");
        }
        return {};
    }

    VideoPlayerState &open()
    {
        VideoPlayerCollaborators c;
        c.manager = manager;
        c.preferences = prefs;
        c.clock = clock;
        c.window = &window;
        c.layout = layout;
        c.session = session;
        // Runs last, so a test can replace the collaborators set above as well as add others.
        if (addCollaborators)
            addCollaborators(c);
        // A second open() builds the new screen before the old one is destroyed, and references
        // returned earlier then dangle.
        state = std::make_unique<VideoPlayerState>(std::move(c), std::make_shared<RigPage>(*this));
        state->firstFrameShown();
        return *state;
    }

    // Writes the manager's state directly, so nothing is added to the transport list. The defaults
    // stand one minute into a ten-minute film.
    void play(qint64 positionMs = 60000, qint64 durationMs = 600000)
    {
        manager->state().setDuration(durationMs);
        manager->state().setPosition(positionMs);
        manager->state().setPlaying(true);
    }

    // Sends one phase only, so a full press takes two calls. Needs open() first, as the screen is
    // null until then.
    KeyResult key(int key, KeyPhase phase = KeyPhase::Down, Qt::KeyboardModifiers modifiers = {}, quint32 scan = 0)
    {
        DpadKeyInput input;
        input.key = key;
        input.phase = phase;
        input.modifiers = modifiers;
        input.scanCode = scan;
        return state->keys()->handleKey(input);
    }

    // The type is deduced from both arguments, so they must match exactly: an int passed for a
    // double preference does not compile. For enum preferences the constrained overload below
    // wins.
    template <class T>
    void setPreference(const Preference<T> &preference, T value)
    {
        awaitTask(prefs->set(preference, value));
    }
    template <PreferenceEnum E>
    void setPreference(const Preference<E> &preference, E value)
    {
        awaitTask(prefs->set(preference, value));
    }

    // Declared before the store, whose initializer takes its path from here; being destroyed
    // later, the folder also outlives the store.
    QTemporaryDir dir;
    PreferenceStore store{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakePlayerBackend> backend;
    std::shared_ptr<RigTransport> interceptor = std::make_shared<RigTransport>();
    std::shared_ptr<PlaybackManager> manager;
    FakePlayerWindow window;
    PlayerLayout layout;
    QStringList transport;
    int pops = 0;
    bool overlayAbove = false;
    // With frames held, work waiting for the next frame runs when the test draws one.
    bool holdFrames = false;
    QList<std::function<void()>> waitingForFrame;
    void drawFrame()
    {
        // The list is emptied before the work runs, so work that asks for another frame while
        // frames are held waits for the next drawFrame() instead of changing the list being
        // walked.
        for (const std::function<void()> &work : std::exchange(waitingForFrame, {}))
            work();
    }
    // Shared with the screen, so a test can change the session's fields after open() too.
    std::shared_ptr<RigSession> session = std::make_shared<RigSession>();
    // Collaborators a test adds to the ones above before the screen opens.
    std::function<void(VideoPlayerCollaborators &)> addCollaborators;
    std::unique_ptr<VideoPlayerState> state;
};

inline bool RigPage::isCurrentRoute() const { return !rig.overlayAbove; }
// Answers true once for each overlay put up and takes it away; a second call finds none and
// returns false.
inline bool RigPage::dismissTopOverlay() { return std::exchange(rig.overlayAbove, false); }
inline void RigPage::popRoute(const QVariant &) { ++rig.pops; }
// With frames not held, the work has already run when this returns. Switching holdFrames off does
// not run work queued earlier; that still needs drawFrame().
inline void RigPage::afterFrame(std::function<void()> work)
{
    if (rig.holdFrames)
        rig.waitingForFrame.append(std::move(work));
    else
        work();
}

} // namespace tarvo::test
