#include "playback/video/mpv_video_item.h"

#include "playback/video/mpv_video_output.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace tarvo {

namespace {

class VideoRenderer final : public QQuickFramebufferObject::Renderer {
public:
    ~VideoRenderer() override
    {
        // The last item of an output frees its render context here, on the
        // render thread with the context current.
        if (m_output && m_attached) {
            m_output->detachItem();
            if (m_output->itemCount() == 0)
                m_output->releaseOpenGl();
        }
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
        if (m_output && m_attached)
            m_output->detachItem();
        m_output = output;
        m_attached = false;
        if (m_output) {
            m_output->attachItem();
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

MpvVideoItem::~MpvVideoItem() = default;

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
    update();
    emit outputChanged();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const { return new VideoRenderer; }

} // namespace tarvo
