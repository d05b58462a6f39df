#include "playback/video/mpv_video_output.h"

#include "playback/engine/mpv_api.h"
#include "playback/engine/mpv_core.h"

#include <mpv/render_gl.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace tarvo {

Q_LOGGING_CATEGORY(lcVideo, "tarvotv.playback.video")

// The output as a window's render thread sees it: null once it is gone.
struct VideoOutputLink {
    QMutex lock;
    MpvVideoOutput *output = nullptr;
};

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

MpvVideoOutput::MpvVideoOutput(MpvCore *core, Api api, QObject *parent)
    : QObject(parent), m_core(core), m_api(api), m_link(std::make_shared<VideoOutputLink>())
{
    m_link->output = this;
}

MpvVideoOutput::~MpvVideoOutput()
{
    {
        QMutexLocker lock(&m_link->lock);
        m_link->output = nullptr;
    }
    if (m_api == Api::openGl && m_context.load())
        qCWarning(lcVideo) << "an OpenGL picture is freed off its render thread";
    freeContext();
}

void MpvVideoOutput::attachItem() { ++m_items; }

void MpvVideoOutput::detachItem()
{
    int items = m_items.load();
    while (items > 0 && !m_items.compare_exchange_weak(items, items - 1)) {
    }
    emit itemDetached();
}

void MpvVideoOutput::watchWindow(QQuickWindow *window)
{
    if (!window || m_api != Api::openGl)
        return;
    m_windows.removeAll(nullptr);
    if (m_windows.contains(window))
        return;
    m_windows.append(window);
    // The connections go with the window; the link outlives the output.
    const std::shared_ptr<VideoOutputLink> link = m_link;
    const auto relay = [link, window](void (MpvVideoOutput::*step)(QQuickWindow *)) {
        return [link, window, step] {
            QMutexLocker lock(&link->lock);
            if (link->output)
                (link->output->*step)(window);
        };
    };
    connect(window, &QQuickWindow::beforeSynchronizing, window, relay(&MpvVideoOutput::syncStarted),
            Qt::DirectConnection);
    connect(window, &QQuickWindow::afterSynchronizing, window, relay(&MpvVideoOutput::syncEnded),
            Qt::DirectConnection);
}

bool MpvVideoOutput::createContext()
{
    if (m_context.load())
        return true;
    if (!m_core || !m_core->handle())
        return false;
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 0;
    const char *type = m_api == Api::openGl ? MPV_RENDER_API_TYPE_OPENGL : MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(type)},
        {m_api == Api::openGl ? MPV_RENDER_PARAM_OPENGL_INIT_PARAMS : MPV_RENDER_PARAM_INVALID, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_api == Api::software) {
        params[1] = params[2];
        params[2] = {MPV_RENDER_PARAM_INVALID, nullptr};
    }
    mpv_render_context *context = nullptr;
    const int status = m_core->api()->renderCreate(&context, m_core->handle(), params);
    if (status < 0) {
        qCWarning(lcVideo) << "the video output could not start:" << m_core->api()->errorString(status);
        return false;
    }
    m_core->api()->renderSetUpdateCallback(context, &MpvVideoOutput::onUpdate, this);
    m_context = context;
    QMetaObject::invokeMethod(this, &MpvVideoOutput::ready, Qt::QueuedConnection);
    return true;
}

void MpvVideoOutput::onUpdate(void *context)
{
    auto *output = static_cast<MpvVideoOutput *>(context);
    if (output->m_updateQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(output, [output] {
        output->m_updateQueued = false;
        emit output->frameAvailable();
    }, Qt::QueuedConnection);
}

QImage MpvVideoOutput::renderSoftware(QSize size)
{
    if (m_api != Api::software || size.isEmpty())
        return {};
    QMutexLocker lock(&m_renderLock);
    if (!createContext())
        return {};
    QImage image(size, QImage::Format_RGBX8888);
    image.fill(Qt::black);
    int dims[2] = {size.width(), size.height()};
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dims},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context *context = m_context.load();
    m_core->api()->renderUpdate(context);
    if (m_core->api()->renderRender(context, params) < 0)
        return {};
    return image;
}

bool MpvVideoOutput::renderOpenGl(unsigned int framebuffer, QSize size, bool flipY)
{
    if (m_api != Api::openGl || size.isEmpty())
        return false;
    QMutexLocker lock(&m_renderLock);
    if (!createContext())
        return false;
    mpv_opengl_fbo fbo{int(framebuffer), size.width(), size.height(), 0};
    int flip = flipY ? 1 : 0;
    // The frame is drawn at once, never held back until it is due: the render
    // thread waiting there would hold the UI thread at its next sync.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // The engine draws with the state it finds and sets only what its own
    // passes need: a blend the scene left on (the constant-colour blend of
    // the last words it drew, a tooltip's dark text) would tint the picture
    // or turn it black. The scene sets its state again after this draw.
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mpv_render_context *context = m_context.load();
    m_core->api()->renderUpdate(context);
    return m_core->api()->renderRender(context, params) >= 0;
}

void MpvVideoOutput::attachRenderer(QQuickWindow *window)
{
    QMutexLocker lock(&m_renderLock);
    ++m_renderers;
    // The context held back in this window's sync goes on with this renderer.
    if (window == m_freeHeldIn)
        m_freeHeldIn = nullptr;
}

void MpvVideoOutput::detachRenderer(QQuickWindow *window)
{
    QMutexLocker lock(&m_renderLock);
    if (--m_renderers > 0)
        return;
    m_renderers = 0;
    if (m_api == Api::openGl) {
        // An item still about to draw gets its node later in this sync: the
        // free waits for the sync's end (the GUI thread waits meanwhile, so
        // the count of items holds still).
        if (window && window == m_syncing && m_items.load() > 0 && m_context.load()) {
            m_freeHeldIn = window;
            return;
        }
        freeContext();
    }
    QMetaObject::invokeMethod(this, &MpvVideoOutput::released, Qt::QueuedConnection);
}

void MpvVideoOutput::syncStarted(QQuickWindow *window)
{
    QMutexLocker lock(&m_renderLock);
    m_syncing = window;
}

void MpvVideoOutput::syncEnded(QQuickWindow *window)
{
    QMutexLocker lock(&m_renderLock);
    if (m_syncing == window)
        m_syncing = nullptr;
    if (m_freeHeldIn != window)
        return;
    m_freeHeldIn = nullptr;
    if (m_renderers > 0)
        return;
    // No item claimed the context in this sync: it goes now, still on the
    // render thread with the window's GL context current.
    freeContext();
    QMetaObject::invokeMethod(this, &MpvVideoOutput::released, Qt::QueuedConnection);
}

bool MpvVideoOutput::isReleased() const
{
    if (m_api == Api::software)
        return true;
    QMutexLocker lock(&m_renderLock);
    return m_renderers == 0 && m_context.load() == nullptr;
}

void MpvVideoOutput::freeContext()
{
    if (mpv_render_context *context = m_context.exchange(nullptr)) {
        m_core->api()->renderSetUpdateCallback(context, nullptr, nullptr);
        m_core->api()->renderFree(context);
    }
}

} // namespace tarvo
