#include "playback/video/mpv_video_item.h"

#include "playback/video/mpv_video_output.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <utility>

namespace tarvo {

namespace {

class VideoRenderer final : public QQuickFramebufferObject::Renderer {
public:
    ~VideoRenderer() override
    {
        // The last renderer of an output frees its render context here, on
        // the render thread with the context current.
        if (m_output && m_attached && m_output->detachRenderer() == 0)
            m_output->releaseOpenGl();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        MpvVideoOutput *output = static_cast<MpvVideoItem *>(item)->videoOutput();
        if (output == m_output)
            return;
        if (m_output && m_attached && m_output->detachRenderer() == 0)
            m_output->releaseOpenGl();
        m_output = output;
        m_attached = false;
        if (m_output) {
            m_output->attachRenderer();
            m_attached = true;
        }
    }

    void render() override
    {
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!m_output || !m_output->renderOpenGl(fbo->handle(), fbo->size(), false)) {
            QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
    }

private:
    QPointer<MpvVideoOutput> m_output;
    bool m_attached = false;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickFramebufferObject(parent) {}

MpvVideoItem::~MpvVideoItem()
{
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
    if (wanted == m_attached)
        return;
    if (MpvVideoOutput *previous = std::exchange(m_attached, wanted))
        previous->detachItem();
    if (wanted)
        wanted->attachItem();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateAttachment();
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.isEmpty() != oldGeometry.isEmpty())
        updateAttachment();
}

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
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
    return QQuickFramebufferObject::updatePaintNode(node, data);
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const { return new VideoRenderer; }

} // namespace tarvo
