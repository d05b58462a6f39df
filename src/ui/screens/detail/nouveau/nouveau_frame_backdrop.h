#pragma once

// The nouveau page's still backdrop copied into each frame at the start of
// the window's render pass, in place of the textured rectangle the size of
// the screen its layer draws. Under a software OpenGL renderer a copy from a
// picture of the window's own pixel format runs at memory speed, where the
// textured rectangle costs about 10 ms of processor time a frame at
// 1920 × 1080 (the whole frame of an episodes rail scrolling is about 20).
//
// The copy is made only where it gives the very pixels the layer would: the
// layer's picture is opaque, this item covers the window exactly at full
// opacity, the layer has this item's size, and nothing is drawn under it
// (the copy is the frame's first drawing; whatever the scene draws after it
// lands on top, as over the layer). Elsewhere (a page sliding in, a
// see-through theme, another graphics interface, a sampled window) the layer
// draws itself as before. `copying` says which; the layer item hides its
// own rectangle while it is true (its picture stays up to date: this item
// asks for it every frame).

#include <QPointer>
#include <memory>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct NouveauFrameBackdropState;

class NouveauFrameBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // An item with `layer.enabled`: the picture copied.
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    // The source's picture is opaque everywhere (its first part fills it
    // with an opaque colour).
    Q_PROPERTY(bool opaqueSource READ opaqueSource WRITE setOpaqueSource NOTIFY opaqueSourceChanged FINAL)
    Q_PROPERTY(bool copying READ copying NOTIFY copyingChanged FINAL)

public:
    explicit NouveauFrameBackdrop(QQuickItem *parent = nullptr);
    ~NouveauFrameBackdrop() override;

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    bool opaqueSource() const { return m_opaqueSource; }
    void setOpaqueSource(bool opaque);
    bool copying() const { return m_copying; }

    // Whether anything under `item` in its window's paint order draws
    // (`skip`'s tree aside): its ancestors' own contents and the trees
    // painted before it.
    static bool drawsUnder(const QQuickItem *item, const QQuickItem *skip);

signals:
    void sourceChanged();
    void opaqueSourceChanged();
    void copyingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchWindow(QQuickWindow *window);
    // Before each frame's synchronisation: whether the copy gives the
    // layer's pixels now.
    void decide();
    bool copyAllowed() const;

    QPointer<QQuickItem> m_source;
    bool m_opaqueSource = false;
    bool m_copying = false;
    QMetaObject::Connection m_frames;
    // Shared with the render side, which may outlive the item.
    std::shared_ptr<NouveauFrameBackdropState> m_state;
};

} // namespace tarvo
