/*
 * Draws the newest frame of a running game as one scene graph texture, kept at the game's aspect
 * ratio. Frame events of the player and the window's animation passes both lead to tick(), which
 * asks for a redraw only while the player's counter differs from the last uploaded one.
 * updatePaintNode() then runs in the scene graph's sync step with the UI thread blocked, so it can
 * read the player and write the two frame counters without a lock.
 */
#include "ui/screens/games/native_game_picture.h"

#include "playback/games/native_game_player.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

namespace tarvo {

NativeGamePicture::NativeGamePicture(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
}

NativeGamePicture::~NativeGamePicture()
{
    disconnect(m_windowTick);
    disconnect(m_frameEvents);
}

QObject *NativeGamePicture::frames() const { return m_player.data(); }

void NativeGamePicture::setFrames(QObject *frames)
{
    auto *player = qobject_cast<games::NativeGamePlayer *>(frames);
    if (player == m_player)
        return;
    disconnect(m_frameEvents);
    m_player = player;
    // Zero makes the new player's first frame count as new, whatever number the old player had
    // reached.
    m_uploadedFrame = 0;
    // Each new frame of the host asks for one redraw.
    if (player) {
        m_frameEvents = connect(player, &games::NativeGamePlayer::event, this, [this](const QVariantMap &e) {
            if (e.value(QStringLiteral("event")) == QLatin1String("frame"))
                tick();
        });
    }
    emit framesChanged();
    update();
}

void NativeGamePicture::setAspect(double aspect)
{
    // Written as a negation so that NaN is refused along with zero and negative ratios;
    // pictureRect() divides by this value.
    if (!(aspect > 0) || aspect == m_aspect)
        return;
    m_aspect = aspect;
    emit aspectChanged();
    update();
}

void NativeGamePicture::setAccessibleName(const QString &name)
{
    if (name == m_accessibleName)
        return;
    m_accessibleName = name;
    emit accessibleNameChanged();
    updateAccessibility();
}

void NativeGamePicture::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::Animation;
    a.name = m_accessibleName;
    setAccessibility(a);
}

QRectF NativeGamePicture::pictureRect() const
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return {};
    double pw = w;
    // The width is fitted first, then the height: at 4:3 an item of 1920x1080 gives a height of
    // 1440, too tall, so the picture becomes 1440x1080 with 240 free on each side.
    double ph = w / m_aspect;
    if (ph > h) {
        ph = h;
        pw = h * m_aspect;
    }
    return QRectF((w - pw) / 2, (h - ph) / 2, pw, ph);
}

void NativeGamePicture::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_windowTick);
    if (value.window)
        m_windowTick = connect(value.window, &QQuickWindow::afterAnimating, this, &NativeGamePicture::tick);
}

// At each frame event of the host and each frame of the window (UI thread):
// a new game frame is drawn at the next sync. The window draws only when
// something moved: a redraw of a full-screen window with nothing new costs
// as much as one with a new frame, and takes the processor from the next.
void NativeGamePicture::tick()
{
    if (!m_player || !isVisible())
        return;
    if (m_player->frameCounter() != m_uploadedFrame)
        update();
}

QSGNode *NativeGamePicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleTextureNode *>(old);
    const quint64 counter = m_player ? m_player->frameCounter() : 0;
    const QRectF rect = pictureRect();
    if (!m_player || counter == 0 || rect.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new QSGSimpleTextureNode;
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
    }
    // A null image leaves m_uploadedFrame as it was, so the next tick asks for the same frame
    // again.
    if (counter != m_uploadedFrame || !node->texture()) {
        const QImage frame = m_player->currentFrame();
        if (!frame.isNull()) {
            QSGTexture *texture = window()->createTextureFromImage(frame);
            texture->setFiltering(QSGTexture::Nearest);
            // The node owns its texture, so this also deletes the one before.
            node->setTexture(texture);
            m_uploadedFrame = counter;
        }
    }
    if (!node->texture()) {
        delete node;
        return nullptr;
    }
    node->setRect(rect);
    if (m_shownFrame != m_uploadedFrame) {
        m_shownFrame = m_uploadedFrame;
        // Queued because this may run on the render thread, while bindings to the signal belong to
        // the UI thread.
        QMetaObject::invokeMethod(this, &NativeGamePicture::shownFrameChanged, Qt::QueuedConnection);
    }
    return node;
}

} // namespace tarvo
