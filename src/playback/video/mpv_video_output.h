#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>

#include <QList>
#include <QPointer>

#include <atomic>
#include <memory>

struct mpv_render_context;
class QQuickWindow;

namespace tarvo {

class MpvCore;

// The picture of one engine, for any number of video items: one render
// context per engine, made on first use; every item draws the current frame
// from it into its own target. With the OpenGL API all items draw on one
// render thread (the items of one window); the software API draws into images
// on any thread and serves headless tests.
class MpvVideoOutput : public QObject {
    Q_OBJECT
public:
    enum class Api { openGl, software };

    MpvVideoOutput(MpvCore *core, Api api, QObject *parent = nullptr);
    // Frees a render context still held (the OpenGL one should have been
    // released on its render thread by then: see isReleased).
    ~MpvVideoOutput() override;

    Api api() const { return m_api; }
    bool isReady() const { return m_context.load() != nullptr; }
    // Items about to draw this output (shown in a window), counted on the
    // GUI thread: the backend holds a load back until the output is ready
    // while any item is attached, and goes on when the last one leaves.
    void attachItem();
    void detachItem();
    int itemCount() const { return m_items; }
    // Follows the window's syncs (GUI thread, any number of calls): a render
    // context whose last renderer goes during one of them waits for the
    // sync's end, in case another item of the window claims it meanwhile.
    void watchWindow(QQuickWindow *window);
    // Asks the items for a frame (frameAvailable): their first draw makes
    // the render context.
    void requestFrame() { emit frameAvailable(); }
    // Renderers on the render thread, with the GL context current; the last
    // one to go frees the OpenGL render context, in one step with its count,
    // so that isReleased never answers between the two. When it goes inside
    // a sync of its window while an item is still about to draw (a delegate
    // made again: the window drops the old item's node and makes the new
    // one's in the same sync), the free waits for the sync's end and a new
    // renderer takes the context over: freed and made again, the engine
    // would drop its video output under the playing file.
    void attachRenderer(QQuickWindow *window);
    void detachRenderer(QQuickWindow *window);

    // Software API: the current frame scaled into an image of the size
    // (black before the first frame); a null image when the engine refused.
    QImage renderSoftware(QSize size);
    // OpenGL API, on the render thread with the item's context current:
    // draws the current frame into the framebuffer object.
    bool renderOpenGl(unsigned int framebuffer, QSize size, bool flipY);
    // No window draws this output and no OpenGL render context is left: the
    // output and its engine may go. An OpenGL context can only be freed on
    // the render thread that made it, with its GL context current, and
    // before the engine; freeing it anywhere else aborts inside libmpv.
    bool isReleased() const;

signals:
    // A new frame waits (sent on the output's thread).
    void frameAvailable();
    // The render context exists; a file loaded from now on shows video.
    void ready();
    // An item stopped waiting to draw (GUI thread).
    void itemDetached();
    // The last renderer freed the OpenGL render context (sent to the
    // output's thread).
    void released();

private:
    bool createContext();
    void freeContext();
    static void onUpdate(void *context);
    // On the window's render thread, its GL context current.
    void syncStarted(QQuickWindow *window);
    void syncEnded(QQuickWindow *window);

    MpvCore *m_core;
    Api m_api;
    std::atomic<mpv_render_context *> m_context{nullptr};
    mutable QMutex m_renderLock;
    std::atomic_int m_items{0};
    int m_renderers = 0; // under m_renderLock
    // The window whose sync runs, and the one whose sync holds the free back
    // (under m_renderLock).
    QQuickWindow *m_syncing = nullptr;
    QQuickWindow *m_freeHeldIn = nullptr;
    // The windows followed (GUI thread), and what their render threads reach
    // this output through while it exists.
    QList<QPointer<QQuickWindow>> m_windows;
    std::shared_ptr<struct VideoOutputLink> m_link;
    std::atomic_bool m_updateQueued{false};
};

} // namespace tarvo
