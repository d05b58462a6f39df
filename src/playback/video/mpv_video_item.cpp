#include "playback/video/mpv_video_item.h"

#include "playback/video/mpv_video_output.h"

#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGRenderNode>
#include <QSGSimpleTextureNode>

#include <cmath>
#include <memory>
#include <utility>

namespace tarvo {

// The item as the render thread sees it: null once the item is gone.
struct VideoItemLink {
    QMutex lock;
    MpvVideoItem *item = nullptr;
};

namespace {

// A node's claim on the output's OpenGL render context: the last claim to go
// frees the context, on the render thread with the context current (at the
// end of the window's sync when another item may claim it in that sync).
class RendererClaim {
public:
    RendererClaim(MpvVideoOutput *output, QQuickWindow *window) : m_output(output), m_window(window)
    {
        if (m_output)
            m_output->attachRenderer(m_window);
    }
    ~RendererClaim()
    {
        if (m_output)
            m_output->detachRenderer(m_window);
    }
    RendererClaim(const RendererClaim &) = delete;
    RendererClaim &operator=(const RendererClaim &) = delete;

    MpvVideoOutput *output() const { return m_output; }

private:
    QPointer<MpvVideoOutput> m_output;
    QQuickWindow *m_window;
};

void clearToBlack()
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

// The engine draws into the frame the window is recording, at the item's
// place in the scene: what lies beneath was drawn before, what lies above is
// drawn after (the node is not depth-aware, so the scene keeps its order).
class DirectVideoNode final : public QSGRenderNode {
public:
    DirectVideoNode(QQuickWindow *window, MpvVideoOutput *output, std::shared_ptr<VideoItemLink> link)
        : m_claim(output, window), m_link(std::move(link))
    {
    }

    MpvVideoOutput *output() const { return m_claim.output(); }
    void setRect(const QRectF &rect) { m_rect = rect; }
    void setWindowPixels(QSize size) { m_windowPixels = size; }

    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState
               | RenderTargetState;
    }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

    void render(const RenderState *state) override
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (!context)
            return;
        GLint framebuffer = 0;
        context->functions()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (!fillsTarget(state, GLuint(framebuffer), context->defaultFramebufferObject())) {
            refuse();
            return;
        }
        MpvVideoOutput *video = output();
        // The window's frame is upside down to the picture.
        if (!video || !video->renderOpenGl(GLuint(framebuffer), m_windowPixels, true))
            clearToBlack();
    }

private:
    // The engine fills the whole target: the item covers its window (the GUI
    // side measured that; the node's own matrix is not usable here), the
    // target is that window's frame (not a layer's texture), and the item is
    // unclipped and fully opaque.
    bool fillsTarget(const RenderState *state, GLuint framebuffer, GLuint windowFramebuffer) const
    {
        if (framebuffer != windowFramebuffer || m_windowPixels.isEmpty())
            return false;
        if (inheritedOpacity() < 0.999 || state->stencilEnabled())
            return false;
        return !state->scissorEnabled() || state->scissorRect().contains(QRect(QPoint(0, 0), m_windowPixels));
    }

    // Draws nothing this frame and asks the item for a texture instead.
    void refuse()
    {
        QMutexLocker lock(&m_link->lock);
        if (MpvVideoItem *item = m_link->item)
            QMetaObject::invokeMethod(item, "refuseDirect", Qt::QueuedConnection);
    }

    RendererClaim m_claim;
    std::shared_ptr<VideoItemLink> m_link;
    QRectF m_rect;
    QSize m_windowPixels;
};

// The engine draws into a texture of the item's size, shown as an opaque
// picture: for items that do not cover their window.
class TextureVideoNode final : public QObject, public QSGSimpleTextureNode {
public:
    TextureVideoNode(QQuickWindow *window, MpvVideoOutput *output) : m_window(window), m_claim(output, window)
    {
        // The picture is drawn before the window's frame is recorded.
        connect(window, &QQuickWindow::beforeRendering, this, &TextureVideoNode::renderFrame, Qt::DirectConnection);
    }

    MpvVideoOutput *output() const { return m_claim.output(); }

    // On the render thread during the sync, context current.
    void setTargetSize(QSize size)
    {
        if (m_framebuffer && m_framebuffer->size() == size)
            return;
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(size);
        // No alpha: the scene draws the picture as an opaque rectangle.
        std::unique_ptr<QSGTexture> texture(
            QNativeInterface::QSGOpenGLTexture::fromNative(m_framebuffer->texture(), m_window, size, {}));
        setTexture(texture.get());
        m_texture = std::move(texture);
        m_pending = true;
    }
    void scheduleFrame() { m_pending = true; }

private:
    void renderFrame()
    {
        if (!m_pending || !m_framebuffer)
            return;
        m_pending = false;
        m_window->beginExternalCommands();
        MpvVideoOutput *video = output();
        if (!video || !video->renderOpenGl(m_framebuffer->handle(), m_framebuffer->size(), false)) {
            m_framebuffer->bind();
            QOpenGLContext::currentContext()->functions()->glDisable(GL_SCISSOR_TEST);
            clearToBlack();
            m_framebuffer->bindDefault();
        }
        m_window->endExternalCommands();
        markDirty(QSGNode::DirtyMaterial);
    }

    QQuickWindow *m_window;
    RendererClaim m_claim;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    std::unique_ptr<QSGTexture> m_texture;
    bool m_pending = false;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickItem(parent), m_link(std::make_shared<VideoItemLink>())
{
    setFlag(ItemHasContents);
    m_link->item = this;
}

MpvVideoItem::~MpvVideoItem()
{
    {
        QMutexLocker lock(&m_link->lock);
        m_link->item = nullptr;
    }
    if (m_attached)
        m_attached->detachItem();
}

QObject *MpvVideoItem::output() const { return m_output; }

void MpvVideoItem::setOutput(QObject *output)
{
    auto *video = qobject_cast<MpvVideoOutput *>(output);
    if (video == m_output)
        return;
    if (m_output)
        disconnect(m_output, nullptr, this, nullptr);
    m_output = video;
    if (m_output)
        connect(m_output, &MpvVideoOutput::frameAvailable, this, &QQuickItem::update);
    updateAttachment();
    update();
    emit outputChanged();
}

void MpvVideoItem::updateAttachment()
{
    const bool draws = m_output && window() && isVisible() && width() > 0 && height() > 0 && !m_cannotDraw;
    MpvVideoOutput *wanted = draws ? m_output.data() : nullptr;
    if (wanted)
        wanted->watchWindow(window());
    if (wanted == m_attached)
        return;
    if (MpvVideoOutput *previous = std::exchange(m_attached, wanted))
        previous->detachItem();
    if (wanted) {
        wanted->attachItem();
        // Its first draw makes the render context, also for a file that plays
        // without video meanwhile (no frame would ask for the draw).
        update();
    }
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateAttachment();
    if (change == ItemSceneChange || change == ItemParentHasChanged) {
        m_directRefused = false;
        update();
    }
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.isEmpty() != oldGeometry.isEmpty())
        updateAttachment();
    m_directRefused = false;
    update();
}

bool MpvVideoItem::coversWindow() const
{
    const QQuickWindow *w = window();
    if (!w || width() <= 0 || height() <= 0)
        return false;
    const QPointF a = mapToScene(QPointF(0, 0));
    const QPointF b = mapToScene(QPointF(width(), 0));
    const QPointF d = mapToScene(QPointF(width(), height()));
    const auto near = [](double value, double expected) { return std::abs(value - expected) < 0.5; };
    return near(a.x(), 0) && near(a.y(), 0) && near(b.y(), 0) && near(d.x(), w->width()) && near(d.y(), w->height());
}

void MpvVideoItem::setDrawsIntoWindow(bool direct)
{
    if (direct == m_drawsIntoWindow)
        return;
    m_drawsIntoWindow = direct;
    emit drawsIntoWindowChanged();
}

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    // On the render thread, the GUI thread waiting: a window drawn without
    // OpenGL (the software renderer) never shows the picture, so the item
    // lets the load go on without it.
    QQuickWindow *w = window();
    if (w && w->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        if (!m_cannotDraw.exchange(true))
            QMetaObject::invokeMethod(this, &MpvVideoItem::updateAttachment, Qt::QueuedConnection);
        delete node;
        return nullptr;
    }
    if (!w || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    const bool direct = !m_directRefused && coversWindow();
    if (m_directChosen.exchange(direct) != direct)
        QMetaObject::invokeMethod(this, [this, direct] { setDrawsIntoWindow(direct); }, Qt::QueuedConnection);
    // A new node claims the render context before the old one lets it go.
    if (direct) {
        auto *current = dynamic_cast<DirectVideoNode *>(node);
        if (!current || current->output() != m_output) {
            current = new DirectVideoNode(w, m_output, m_link);
            delete node;
        }
        current->setRect(boundingRect());
        current->setWindowPixels((QSizeF(w->size()) * w->effectiveDevicePixelRatio()).toSize());
        current->markDirty(QSGNode::DirtyMaterial);
        return current;
    }
    auto *current = dynamic_cast<TextureVideoNode *>(node);
    if (!current || current->output() != m_output) {
        current = new TextureVideoNode(w, m_output);
        delete node;
    }
    current->setRect(boundingRect());
    current->setTargetSize((size() * w->effectiveDevicePixelRatio()).toSize().expandedTo(QSize(1, 1)));
    current->scheduleFrame();
    return current;
}

void MpvVideoItem::refuseDirect()
{
    if (m_directRefused.exchange(true))
        return;
    update();
}

} // namespace tarvo
