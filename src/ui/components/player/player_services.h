#pragma once

// What the player screen asks of the application around it, one small
// interface per concern; the composition root implements them, tests hand in
// their own.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaSegmentService;
class MediaServerClient;
class QueueEntry;
enum class PlayerLayout;

// The page that shows the screen. The defaults: the page is current, nothing
// lies above it, work runs at once.
class PlayerPage {
public:
    virtual ~PlayerPage() = default;
    virtual bool isCurrentRoute() const { return true; }
    // Closes the routes shown above the player; true when one was closed.
    virtual bool dismissTopOverlay() { return false; }
    // Closes the player's page, handing `result` to the page that opened it.
    virtual void popRoute(const QVariant &result = {}) { Q_UNUSED(result) }
    // Runs the action once no back key is held; answers its cancel function
    // (empty once it ran).
    virtual std::function<void()> runAfterBackKeyUp(std::function<void()> action)
    {
        action();
        return {};
    }
    // Runs the work after the next frame was drawn.
    virtual void afterFrame(std::function<void()> work) { work(); }
};

// Told while the screen is up: whether it plays (the screensaver), and that
// its audio holds the speakers (theme music).
class PlayerActivity {
public:
    virtual ~PlayerActivity() = default;
    virtual void playbackActive(bool active) = 0;
    virtual void externalAudioActive(bool active) = 0;
};

// The servers behind the queue's items.
class PlayerItemServices {
public:
    virtual ~PlayerItemServices() = default;
    // The server client of a queue entry: its own server's (the active one
    // for an entry naming no server); none when its server has no client.
    virtual std::shared_ptr<MediaServerClient> clientFor(const QueueEntry &entry) const = 0;
    // The server's explanation of a failed start of the item, if any.
    virtual QCoro::Task<std::optional<QString>> failureExplanation(QueueEntry entry) = 0;
    // The favourite and played flags of an item on its own server; both throw on failure.
    virtual QCoro::Task<void> setFavorite(QueueEntry entry, bool favorite) = 0;
    virtual QCoro::Task<void> markPlayed(QueueEntry entry) = 0;
};

// The image cache, loading with the session's credentials.
class PlayerImages {
public:
    virtual ~PlayerImages() = default;
    // Loads an image into the cache; true when it arrived.
    virtual QCoro::Task<bool> fetch(QString url) = 0;
    // The address QML shows the cached image by.
    virtual QString source(const QString &url) const = 0;
};

// What the player's parts (gestures, prompts, panels, seek thumbnails) read
// of the screen they sit on.
class PlayerScreenFacts {
public:
    virtual ~PlayerScreenFacts() = default;
    virtual PlayerLayout layout() const = 0;
    virtual bool controlsVisible() const = 0;
    virtual bool controlsLocked() const = 0;
    virtual bool prerollPlaying() const = 0;
    virtual bool isPlaying() const = 0;
    // The viewer is dragging the seek bar.
    virtual bool seekBarScrubbing() const = 0;
};

// Runs one change of the player's tracks or speed at a time.
class PlayerMutations {
public:
    virtual ~PlayerMutations() = default;
    // Starts the change unless another still runs: false then.
    virtual bool runSingleMutation(std::function<QCoro::Task<void>()> change) = 0;
};

// The segment verdicts (intro, outro, …) of the item that now plays.
class PlayerSegmentSource {
public:
    virtual ~PlayerSegmentSource() = default;
    // None for an entry without segments on a server (a pre-roll, an offline copy).
    virtual std::shared_ptr<MediaSegmentService> segmentsFor(const QueueEntry &entry) = 0;
};

} // namespace tarvo
