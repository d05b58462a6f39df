#pragma once

#include <QPointer>
#include <QQuickItem>

#include <atomic>
#include <memory>

namespace tarvo {

class MpvVideoOutput;

// A Qt Quick item that shows an engine's video output (OpenGL only: the
// application selects OpenGL before its first window). Black until the first
// frame; several items may show the same output.
//
// An item that covers its whole window, unclipped and fully opaque (the
// player screen), lets the engine draw straight into the window's frame at the
// item's place in the scene: no texture of its own, no full-window composite.
// Any other item (a mini player, a preview) draws the engine's frame into a
// texture of its size that the scene shows as an opaque picture.
class MpvVideoItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject *output READ output WRITE setOutput NOTIFY outputChanged)
    // True while the engine draws straight into the window (render thread's
    // last choice; for tests and diagnostics).
    Q_PROPERTY(bool drawsIntoWindow READ drawsIntoWindow NOTIFY drawsIntoWindowChanged)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    QObject *output() const;
    void setOutput(QObject *output);
    MpvVideoOutput *videoOutput() const { return m_output; }
    bool drawsIntoWindow() const { return m_drawsIntoWindow; }

signals:
    void outputChanged();
    void drawsIntoWindowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // The item holds its output's load back from the moment it is about to
    // draw (an output, a window, shown, not empty) until it stops, so that a
    // stream opened before the window's next frame still gets its picture.
    void updateAttachment();
    // Whether the item covers its window's whole area, axis-aligned (GUI
    // thread, or the render thread while the GUI thread waits in the sync).
    bool coversWindow() const;
    void setDrawsIntoWindow(bool direct);
    // The render thread found that the item cannot draw into the window
    // where it stands (clipped, translucent, inside a layer).
    Q_INVOKABLE void refuseDirect();

    QPointer<MpvVideoOutput> m_output;
    // The output this item is counted in, if any.
    QPointer<MpvVideoOutput> m_attached;
    // The window draws without OpenGL: this item never draws.
    std::atomic_bool m_cannotDraw{false};
    // The render thread found the direct path unusable for this item's place
    // (clipped, translucent, inside a layer): textures until the item moves.
    std::atomic_bool m_directRefused{false};
    // The render thread's last choice, and the GUI thread's copy of it.
    std::atomic_bool m_directChosen{false};
    bool m_drawsIntoWindow = false;
    // Lets the render thread reach this item while it exists.
    std::shared_ptr<struct VideoItemLink> m_link;
};

} // namespace tarvo
