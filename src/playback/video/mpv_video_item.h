#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>

#include <atomic>

namespace tarvo {

class MpvVideoOutput;

// A Qt Quick item that shows an engine's video output (OpenGL only: the
// application selects OpenGL before its first window). Black until the first
// frame; several items may show the same output.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    Q_PROPERTY(QObject *output READ output WRITE setOutput NOTIFY outputChanged)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    QObject *output() const;
    void setOutput(QObject *output);
    MpvVideoOutput *videoOutput() const { return m_output; }

    Renderer *createRenderer() const override;

signals:
    void outputChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // The item holds its output's load back from the moment it is about to
    // draw (an output, a window, shown, not empty) until it stops, so that a
    // stream opened before the window's next frame still gets its picture.
    void updateAttachment();

    QPointer<MpvVideoOutput> m_output;
    // The output this item is counted in, if any.
    QPointer<MpvVideoOutput> m_attached;
    // The window draws without OpenGL: this item never draws.
    std::atomic_bool m_cannotDraw{false};
};

} // namespace tarvo
