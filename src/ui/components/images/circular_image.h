#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

#include "data/artwork/artwork_pipeline.h"
#include "async_support/flow_guard.h"

namespace tarvo {

class ArtworkCancel;
class PacedFrames;

// An image drawn inside a circle (the item's largest centred circle), cropped
// to fill it. Painted with QPainter, so it is round under every scene-graph
// backend, the software renderer included. A server image comes through the
// artwork pipeline (disk cache, scheduler, the client's user agent), decoded
// at the item's size; an animated one (an avatar) plays, its frames paced by
// their durations, while the item is visible in a window.
class CircularImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CircularImage(QQuickItem *parent = nullptr);
    ~CircularImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    Status status() const { return m_status; }
    // The decoded image (tests).
    QImage image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void load();
    QCoro::Task<> fetch(ArtworkPipeline *pipeline, ArtworkRequest request);
    void play(const QString &path, std::optional<int> width);
    void updateListening();
    void runFrameCallbacks();
    void setStatus(Status status);

    QUrl m_source;
    QImage m_image;
    Status m_status = Null;
    FlowGeneration m_loads;
    std::shared_ptr<ArtworkCancel> m_cancel;
    std::unique_ptr<PacedFrames> m_frames;
    bool m_listening = false;
    std::vector<std::function<void()>> m_frameCallbacks;
    QMetaObject::Connection m_windowFrames;
};

} // namespace tarvo
