#pragma once

// What press-to-play needs of the window: its pages (the router's, handed in
// by the composition root: ui/navigation/router_player_pages.h), the
// playback manager's bring-up, and the viewer's answer to a transcode retry.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class PlaybackManager;

// The pages a start opens.
enum class StartPage { video, audio, external, photo, liveTvChannel, book };

// An item's page, where the page that pressed goes once an episode other than
// its own played.
struct ItemPageTarget {
    QString itemId;
    QString serverId;
    QString seasonContext;
};

class PlayerPages {
public:
    virtual ~PlayerPages() = default;
    // The page is on the stack and not leaving it.
    virtual bool isShown(const QObject *page) const = 0;
    // Pushes a page (a viewer takes the item's id and server); none when it
    // did not open.
    virtual QObject *open(StartPage page, const QString &itemId = {}, const QString &serverId = {}) = 0;
    // Calls `then` once, when the page leaves the stack.
    virtual void whenClosed(QObject *page, std::function<void()> then) = 0;
    // Completes when the page has left the stack (at once when it has).
    virtual QCoro::Task<void> closed(QPointer<QObject> page) = 0;
    virtual QObject *top() const = 0;
    virtual bool isVideoPlayer(const QObject *page) const = 0;
    // The video player stands somewhere on the stack.
    virtual bool showsVideoPlayer() const = 0;
    // Closes the page on top for the start: not a back press for the page
    // to handle itself.
    virtual void closeTop() = 0;
    // Completes once the frame under way has been drawn.
    virtual QCoro::Task<void> frameEnd() = 0;
    // Shows an item's page in place of the one on top.
    virtual void replaceWithItem(const ItemPageTarget &target) = 0;
    // Pushes an item's page after the current event.
    virtual void openItemLater(const ItemPageTarget &target) = 0;
    // A short message at the bottom of the window.
    virtual void tell(const QString &text) = 0;
};

// What a launch needs of the playback manager.
class PlaybackLaunchTarget {
public:
    virtual ~PlaybackLaunchTarget() = default;
    virtual void beginPlaybackPreparation() = 0;
    virtual void cancelPlaybackPreparation() = 0;
    // The bring-up phase is still "preparing".
    virtual bool isPreparing() const = 0;
    // The start was handed to the external-player page.
    virtual bool isExternalPlaybackPending() const = 0;
    virtual void stop(bool userInitiated) = 0;
};

// The launch target of the playback manager itself.
class ManagerLaunchTarget final : public PlaybackLaunchTarget {
public:
    explicit ManagerLaunchTarget(std::shared_ptr<PlaybackManager> manager);

    void beginPlaybackPreparation() override;
    void cancelPlaybackPreparation() override;
    bool isPreparing() const override;
    bool isExternalPlaybackPending() const override;
    void stop(bool userInitiated) override;

private:
    std::shared_ptr<PlaybackManager> m_manager;
};

// Asks the viewer whether a Dolby Vision start that failed in direct play is
// retried as a transcode (true: retry).
class TranscodeRetryQuestion {
public:
    virtual ~TranscodeRetryQuestion() = default;
    virtual QCoro::Task<bool> askTranscodeRetry() = 0;
};

} // namespace tarvo
