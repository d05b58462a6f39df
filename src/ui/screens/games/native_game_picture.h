#pragma once

// The running game's picture: the newest frame of the native game host,
// uploaded as a texture whenever the host's frame counter moves, drawn with
// nearest filtering at the core's aspect ratio, centred and letterboxed.

#include "ui/components/drawn/drawn_item.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace games {
class NativeGamePlayer;
}

class NativeGamePicture : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The screen model's `frames` (the game's player).
    Q_PROPERTY(QObject *frames READ frames WRITE setFrames NOTIFY framesChanged)
    Q_PROPERTY(double aspect READ aspect WRITE setAspect NOTIFY aspectChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleNameChanged)
    // The frame number last shown (0 before the first).
    Q_PROPERTY(quint64 shownFrame READ shownFrame NOTIFY shownFrameChanged)

public:
    explicit NativeGamePicture(QQuickItem *parent = nullptr);
    ~NativeGamePicture() override;

    QObject *frames() const;
    void setFrames(QObject *frames);
    double aspect() const { return m_aspect; }
    void setAspect(double aspect);
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString &name);
    quint64 shownFrame() const { return m_shownFrame; }
    // Where the picture lies in the item.
    QRectF pictureRect() const;

signals:
    void framesChanged();
    void aspectChanged();
    void accessibleNameChanged();
    void shownFrameChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updateAccessibility() override;

private:
    void tick();

    QPointer<games::NativeGamePlayer> m_player;
    double m_aspect = 4.0 / 3.0;
    QString m_accessibleName;
    quint64 m_shownFrame = 0;
    quint64 m_uploadedFrame = 0;
    QMetaObject::Connection m_windowTick;
    QMetaObject::Connection m_frameEvents;
};

} // namespace tarvo
