/*
 * Replaces the drawing of a full-window layer with a framebuffer blit, split between an item on
 * the GUI thread and a scene graph node on the render thread. Before synchronisation decide()
 * works out whether the copy is allowed, and updatePaintNode() hands that answer, the texture
 * provider and the expected pixel size to the node. During rendering preprocess() refreshes the
 * layer's texture, then copy() blits it at the start of the pass. The two sides share one state
 * object, through which the node reports support and failure back to copyAllowed().
 */
#include "ui/screens/detail/nouveau/nouveau_frame_backdrop.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickWindow>
#include <QSGNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QtQuick/qsgtexture_platform.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace tarvo {

// What the render side tells the item: the copy can be made (known after
// the first synchronisation), or it failed once (the layer then draws).
struct NouveauFrameBackdropState {
    // Atomic because updatePaintNode() writes it on the render thread while copyAllowed() reads it
    // on the GUI thread. It starts false, so the layer draws itself until a first node has looked
    // at the graphics context.
    std::atomic<bool> supported{false};
    // Never set back to false: after one failed copy copyAllowed() refuses for as long as the item
    // lives.
    std::atomic<bool> failed{false};
};

namespace {

using CopyState = NouveauFrameBackdropState;

// The render side: keeps the layer's picture up to date every frame (the
// layer's own rectangle is hidden while copying, so nothing else asks for
// it), keeps a copy in the window's pixel order, and copies that into the
// frame at the start of the render pass. Lives and dies on the render thread.
class CopyNode : public QSGNode {
public:
    CopyNode(QQuickWindow *window, std::shared_ptr<CopyState> state)
        : m_window(window)
        , m_state(std::move(state))
    {
        // Without this flag the renderer would not call preprocess(), and the layer's texture
        // would not be brought up to date.
        setFlag(UsePreprocess);
        // The direct connection runs copy() inside the signal, on the render thread with the pass
        // already begun. A queued one would run on the window's own thread, too late and without
        // the context.
        m_hook = QObject::connect(window, &QQuickWindow::beforeRenderPassRecording, window, [this] { copy(); },
                                  Qt::DirectConnection);
    }
    // The hook goes first, as its lambda holds this node. The OpenGL names can only be deleted
    // with a current context; without one they are left alone.
    ~CopyNode() override
    {
        QObject::disconnect(m_hook);
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (!context || (!m_texture && !m_drawFbo && !m_readFbo))
            return;
        QOpenGLExtraFunctions *gl = context->extraFunctions();
        if (m_drawFbo)
            gl->glDeleteFramebuffers(1, &m_drawFbo);
        if (m_readFbo)
            gl->glDeleteFramebuffers(1, &m_readFbo);
        if (m_texture)
            gl->glDeleteTextures(1, &m_texture);
    }

    // Called during synchronisation, while the GUI thread is blocked, so these plain members need
    // no lock. Another provider means another picture, hence the stale mark.
    void set(QSGTextureProvider *provider, bool copying, QSize target)
    {
        if (provider != m_provider)
            m_stale = true;
        m_provider = provider;
        m_copying = copying;
        m_target = target;
    }

    // Runs before the render pass begins, which matters because a layer renders into its own
    // target here. updateTexture() returns true only when the picture changed, so a still backdrop
    // keeps its earlier copy.
    void preprocess() override
    {
        QSGTexture *texture = m_provider ? m_provider->texture() : nullptr;
        if (auto *dynamic = qobject_cast<QSGDynamicTexture *>(texture); dynamic && dynamic->updateTexture())
            m_stale = true;
    }

private:
    void copy()
    {
        if (!m_copying || m_state->failed)
            return;
        QSGTexture *texture = m_provider ? m_provider->texture() : nullptr;
        auto *native = texture ? texture->nativeInterface<QNativeInterface::QSGOpenGLTexture>() : nullptr;
        const GLuint source = native ? native->nativeTexture() : 0;
        const QSize size = texture ? texture->textureSize() : QSize();
        // The blit is one to one, so the texture must have the window's exact pixel size. A 1920 ×
        // 1080 window at a ratio of 1.25 needs 2400 × 1350; a picture of another size ends the
        // copying.
        if (!source || size != m_target) {
            m_state->failed = true;
            return;
        }
        m_window->beginExternalCommands();
        QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
        // The scene graph's own bindings are kept and put back below; the frame's target is
        // whatever is bound for drawing now, not necessarily framebuffer 0.
        GLint draw = 0, read = 0;
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        // A scissor rectangle left enabled would clip the blits, so it is off for their duration.
        const GLboolean scissor = gl->glIsEnabled(GL_SCISSOR_TEST);
        gl->glDisable(GL_SCISSOR_TEST);
        if (source != m_source || size != m_size)
            m_stale = true;
        if (m_stale && refresh(gl, source, size))
            m_stale = false;
        if (!m_stale) {
            // The layer's picture has its top row first; the frame's first row is its bottom.
            gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
            gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
            gl->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, size.height(), size.width(), 0,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // Still stale here means refresh() failed and nothing was blitted. Either way the next
        // decide() sees the failure and gives the drawing back to the layer.
        if (m_stale || gl->glGetError() != GL_NO_ERROR)
            m_state->failed = true;
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        if (scissor)
            gl->glEnable(GL_SCISSOR_TEST);
        m_window->endExternalCommands();
    }

    // The layer's picture copied into a texture of the window's pixel order
    // (blue, green, red, alpha), from which the frame's copy is a plain one.
    bool refresh(QOpenGLExtraFunctions *gl, GLuint source, QSize size)
    {
        // Empties errors left by earlier commands, so that the check at the end speaks for this
        // function's commands alone.
        while (gl->glGetError() != GL_NO_ERROR) {
        }
        if (!m_texture) {
            gl->glGenTextures(1, &m_texture);
            gl->glGenFramebuffers(1, &m_drawFbo);
            gl->glGenFramebuffers(1, &m_readFbo);
        }
        // Storage is made again only for a new size. m_size starts out invalid, so the first call
        // always allocates; later pictures of the same size reuse the texture.
        if (size != m_size) {
            GLint bound = 0;
            gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            gl->glBindTexture(GL_TEXTURE_2D, m_texture);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                             nullptr);
            gl->glBindTexture(GL_TEXTURE_2D, GLuint(bound));
            m_size = size;
        }
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
        gl->glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
        gl->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
        if (gl->glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE
            || gl->glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        gl->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Remembered so that copy() notices when the layer's texture is replaced by another one,
        // even if nobody marked it stale.
        m_source = source;
        return gl->glGetError() == GL_NO_ERROR;
    }

    QQuickWindow *m_window;
    std::shared_ptr<CopyState> m_state;
    QMetaObject::Connection m_hook;
    QPointer<QSGTextureProvider> m_provider;
    bool m_copying = false;
    bool m_stale = true;
    QSize m_target;
    QSize m_size;
    GLuint m_source = 0;
    GLuint m_texture = 0;
    GLuint m_drawFbo = 0;
    GLuint m_readFbo = 0;
};

// The item itself or the one that draws its layer's picture.
bool partOf(const QQuickItem *item, const QQuickItem *source)
{
    // The class is matched by name because Qt Quick keeps it private; sourceItem tells whose
    // picture it draws.
    return item == source
           || (item->inherits("QQuickShaderEffectSource") && item->property("sourceItem").value<QQuickItem *>() == source);
}

// Whether a tree draws anything (an item with contents, shown, not fully
// transparent), `skip`'s picture aside.
bool treeDraws(const QQuickItem *item, const QQuickItem *skip)
{
    // A hidden or fully transparent item takes its whole subtree with it, so its children need no
    // look.
    if (partOf(item, skip) || !item->isVisible() || item->opacity() <= 0)
        return false;
    if (item->flags() & QQuickItem::ItemHasContents)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [skip](const QQuickItem *child) { return treeDraws(child, skip); });
}

} // namespace

NouveauFrameBackdrop::NouveauFrameBackdrop(QQuickItem *parent)
    : QQuickItem(parent)
    , m_state(std::make_shared<NouveauFrameBackdropState>())
{
    setFlag(ItemHasContents);
}

NouveauFrameBackdrop::~NouveauFrameBackdrop() = default;

void NouveauFrameBackdrop::setSource(QQuickItem *source)
{
    if (source == m_source)
        return;
    m_source = source;
    update();
    emit sourceChanged();
}

// No update() is needed: decide() reads the flag before the next frame and asks for a repaint if
// the answer changes.
void NouveauFrameBackdrop::setOpaqueSource(bool opaque)
{
    if (opaque == m_opaqueSource)
        return;
    m_opaqueSource = opaque;
    emit opaqueSourceChanged();
}

bool NouveauFrameBackdrop::drawsUnder(const QQuickItem *item, const QQuickItem *skip)
{
    // Climbs from the item to the root. At each level the parent's own contents count first, then
    // the siblings painted earlier.
    for (const QQuickItem *child = item; const QQuickItem *parent = child->parentItem(); child = parent) {
        if ((parent->flags() & ItemHasContents) && parent->isVisible() && parent->opacity() > 0)
            return true;
        QList<QQuickItem *> order = parent->childItems();
        // Siblings paint by z, and equal z keeps the child order, hence the stable sort. With z
        // values 0, 1, 0 and the item third, the first sibling lies under it and the second above.
        std::stable_sort(order.begin(), order.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (const QQuickItem *sibling : order) {
            if (sibling == child)
                break;
            if (treeDraws(sibling, skip))
                return true;
        }
    }
    return false;
}

bool NouveauFrameBackdrop::copyAllowed() const
{
    QQuickWindow *w = window();
    if (!w || !m_source || !m_opaqueSource || !m_state->supported || m_state->failed || !isVisible())
        return false;
    const QObject *layer = m_source->property("layer").value<QObject *>();
    if (!layer || !layer->property("enabled").toBool() || m_source->size() != size())
        return false;
    // Upright over the whole window (not turned, not moved, not scaled).
    const QRectF whole(QPointF(), w->size());
    // The rectangle alone is not enough, since mapRectToScene() gives a bounding box. An item
    // turned by 180° about its centre still covers the window, but its origin lands in the bottom
    // right corner.
    for (const QQuickItem *item : std::initializer_list<const QQuickItem *>{this, m_source.data()}) {
        if (item->mapRectToScene(QRectF(QPointF(), item->size())) != whole || item->mapToScene(QPointF()) != QPointF())
            return false;
    }
    // Opacity multiplies down the tree: two ancestors at 0.5 leave 0.25, and anything below 1
    // would need blending, which a blit does not do.
    qreal opacity = 1;
    for (const QQuickItem *item = this; item; item = item->parentItem())
        opacity *= item->opacity();
    if (opacity < 1)
        return false;
    return !drawsUnder(this, m_source);
}

void NouveauFrameBackdrop::decide()
{
    const bool copy = copyAllowed();
    if (copy == m_copying)
        return;
    // The repaint carries the new value to the node in this frame's synchronisation, while the
    // signal lets the layer hide or show its rectangle.
    m_copying = copy;
    update();
    emit copyingChanged();
}

void NouveauFrameBackdrop::watchWindow(QQuickWindow *window)
{
    // The former window's connection is dropped first, so only the current window drives decide();
    // a null window leaves none.
    disconnect(m_frames);
    if (window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &NouveauFrameBackdrop::decide);
}

void NouveauFrameBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        watchWindow(value.window);
    QQuickItem::itemChange(change, value);
}

QSGNode *NouveauFrameBackdrop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (!w || !m_source) {
        // Deleting the node also removes its hook and its OpenGL objects.
        delete old;
        return nullptr;
    }
    auto *node = static_cast<CopyNode *>(old);
    if (!node) {
        const QOpenGLContext *context = QOpenGLContext::currentContext();
        // Checked here because the context is current only on the render thread. It is decided
        // when a node is made, not every frame.
        const bool gl = w->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL && context
                        && !context->isOpenGLES() && context->format().version() >= qMakePair(3, 0)
                        && w->format().samples() <= 1;
        m_state->supported = gl;
        node = new CopyNode(w, m_state);
    }
    const QSize target = (QSizeF(w->size()) * w->effectiveDevicePixelRatio()).toSize();
    node->set(m_source->textureProvider(), m_copying, target);
    return node;
}

} // namespace tarvo
