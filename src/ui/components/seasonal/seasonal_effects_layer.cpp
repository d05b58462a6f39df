/*
 * Draws a seasonal sprite effect as a single scene graph node: a simulation is stepped, writes its
 * sprites into flat arrays, and those become textured triangles. Normally an animation requests
 * frames and the step happens just before the scene graph synchronizes; with reduced performance a
 * clock timer both steps and requests the redraw. Both ways end in updatePaintNode(), which turns
 * the simulation's state into vertices. The sprite atlas is rebuilt when the device pixel ratio
 * changes, and a flag carries that news to the next paint, where the texture is made. syncTimer()
 * starts and stops the driver as the item or its window is shown and hidden.
 */
#include "ui/components/seasonal/seasonal_effects_layer.h"

#include <async_support/clock.h>

#include <QAbstractAnimation>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <cmath>
#include <cstring>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeasonal, "tarvotv.seasonal")

namespace {

// One corner of a sprite: position, atlas coordinate, premultiplied colour.
struct SpriteVertex {
    float x, y;
    float u, v;
    unsigned char r, g, b, a;
};
// Four floats and four bytes make 16 + 4 = 20. Padding would break the tight layout that the
// attribute set describes to the renderer.
static_assert(sizeof(SpriteVertex) == 20);

const QSGGeometry::AttributeSet &spriteAttributes()
{
    // Static because the set points at this array and the geometry keeps a reference to the set,
    // so both must outlive the nodes. The positions 0, 1 and 2 have to match the vertex shader's
    // inputs, and the order has to match SpriteVertex.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set = {3, sizeof(SpriteVertex), attributes};
    return set;
}

class SpriteMaterial : public QSGMaterial {
public:
    // Without blending the renderer would treat the sprites as opaque and draw their transparent
    // parts as solid.
    SpriteMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        // Only the address counts: the renderer uses it to tell that two materials can share a
        // shader, so it must be one object for the whole class.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // The renderer compares only materials of the same type(), which makes the cast valid. Equal
    // textures give 0, which allows the nodes to be batched; otherwise the pointer order gives a
    // consistent sorting.
    int compare(const QSGMaterial *other) const override
    {
        const auto *that = static_cast<const SpriteMaterial *>(other);
        if (m_texture.get() == that->m_texture.get())
            return 0;
        return m_texture.get() < that->m_texture.get() ? -1 : 1;
    }

    QSGTexture *texture() const { return m_texture.get(); }
    // Takes ownership and destroys the texture held before, so it belongs on the render thread;
    // updatePaintNode() calls it there.
    void setTexture(QSGTexture *texture) { m_texture.reset(texture); }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

class SpriteShader : public QSGMaterialShader {
public:
    SpriteShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/TarvoTV/Seasonal/ui/components/seasonal/shaders/seasonal_sprites.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/TarvoTV/Seasonal/ui/components/seasonal/shaders/seasonal_sprites.frag.qsb"));
    }

    // The offsets mirror the shader's uniform block: a 4x4 float matrix in bytes 0 to 63, then the
    // opacity in bytes 64 to 67. Returning true tells the renderer that the buffer has to be
    // uploaded.
    bool updateUniformData(RenderState &state, QSGMaterial *, QSGMaterial *) override
    {
        QByteArray *buffer = state.uniformData();
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(buffer->data(), matrix.constData(), 64);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
            changed = true;
        }
        return changed;
    }

    // The texture from createTextureFromImage uploads only when its
    // operations are committed here: without it the atlas samples empty.
    void updateSampledImage(RenderState &state, int binding, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *) override
    {
        if (binding != 1)
            return;
        QSGTexture *atlas = static_cast<SpriteMaterial *>(newMaterial)->texture();
        if (atlas)
            atlas->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = atlas;
    }
};

QSGMaterialShader *SpriteMaterial::createShader(QSGRendererInterface::RenderMode) const { return new SpriteShader; }

// The layer's one node: geometry made once for every sprite the simulation
// may write, the sprites past the frame's count collapsed to nothing.
class SpriteNode : public QSGGeometryNode {
public:
    explicit SpriteNode(int sprites)
        : m_geometry(spriteAttributes(), 6 * sprites)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        m_geometry.setVertexDataPattern(QSGGeometry::StreamPattern);
        // The geometry's memory starts out uninitialised. Zeroed vertices form triangles without
        // area, so sprites not yet written draw nothing.
        std::memset(m_geometry.vertexData(), 0, std::size_t(m_geometry.vertexCount()) * sizeof(SpriteVertex));
        // Geometry and material are members of the node, so the flags that would make the node
        // delete them must stay unset.
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    SpriteMaterial &material() { return m_material; }

    // Expects four transforms, four rect edges and one colour per sprite. Each sprite's top left
    // corner lands on (tx, ty), with c and s turning and scaling around it: c = 2, s = 0, tx =
    // 100, ty = 50 puts a 10x10 rect at (100, 50) to (120, 70).
    void fill(int n, const std::vector<float> &transforms, const std::vector<float> &rects,
              const std::vector<std::uint32_t> &colors, QSizeF atlasSize)
    {
        auto *out = static_cast<SpriteVertex *>(m_geometry.vertexData());
        const int room = m_geometry.vertexCount() / 6;
        n = std::clamp(n, 0, room);
        // Rects are in atlas pixels while the shader samples in 0..1. An empty atlas gives 0 here
        // instead of a division by zero.
        const float iw = atlasSize.width() > 0 ? float(1.0 / atlasSize.width()) : 0.f;
        const float ih = atlasSize.height() > 0 ? float(1.0 / atlasSize.height()) : 0.f;
        for (int k = 0; k < n; ++k) {
            const std::size_t q = 4 * std::size_t(k);
            const float c = transforms[q], s = transforms[q + 1], tx = transforms[q + 2], ty = transforms[q + 3];
            const float left = rects[q], top = rects[q + 1], right = rects[q + 2], bottom = rects[q + 3];
            const float w = right - left;
            const float h = bottom - top;
            const std::uint32_t argb = colors[std::size_t(k)];
            const unsigned alpha = argb >> 24;
            // Scene graph blending expects colour channels already multiplied by alpha. Adding 127
            // rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 = 100.
            const auto premultiplied = [alpha](unsigned channel) {
                return static_cast<unsigned char>((channel * alpha + 127) / 255);
            };
            const unsigned char r = premultiplied((argb >> 16) & 0xFF);
            const unsigned char g = premultiplied((argb >> 8) & 0xFF);
            const unsigned char b = premultiplied(argb & 0xFF);
            const auto corner = [&](float fx, float fy) {
                const float lx = fx * w;
                const float ly = fy * h;
                return SpriteVertex{c * lx - s * ly + tx, s * lx + c * ly + ty, (left + lx) * iw, (top + ly) * ih,
                                    r, g, b, static_cast<unsigned char>(alpha)};
            };
            SpriteVertex *v = out + 6 * k;
            // Two triangles without an index buffer: top left, top right, bottom left, then bottom
            // left, top right, bottom right. The shared corners are copied rather than computed
            // twice.
            v[0] = corner(0, 0);
            v[1] = corner(1, 0);
            v[2] = corner(0, 1);
            v[3] = v[2];
            v[4] = v[1];
            v[5] = corner(1, 1);
        }
        // Only what the last frame wrote and this one did not needs clearing. Going from 50
        // sprites to 30 zeroes vertices 180 to 299; without that the 20 old sprites would stay on
        // screen.
        if (n < m_written)
            std::memset(out + 6 * n, 0, std::size_t(6 * (m_written - n)) * sizeof(SpriteVertex));
        m_written = n;
        // The renderer does not notice writes to the vertex memory by itself and would go on
        // drawing the old data.
        markDirty(QSGNode::DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
    SpriteMaterial m_material;
    int m_written = 0;
};

} // namespace

// The per-frame callback: an endless animation on the window's animation
// driver asks for the layer's next frame each time the driver advances, so
// the frames come at the display's rate with the page's own animations.
class SeasonalEffectsLayer::FrameTicker : public QAbstractAnimation {
public:
    explicit FrameTicker(SeasonalEffectsLayer *layer) : QAbstractAnimation(layer), m_layer(layer) {}
    // A duration of -1 means the animation runs until it is stopped.
    int duration() const override { return -1; }

protected:
    // Only requests a repaint; the simulation is stepped later, in onBeforeSynchronizing().
    void updateCurrentTime(int) override { m_layer->update(); }

private:
    SeasonalEffectsLayer *m_layer;
};

// ---- SeasonalAtlasCache ----

const SeasonalSpriteAtlas &SeasonalAtlasCache::forRatio(double devicePixelRatio, bool *rebuilt)
{
    const bool stale = m_atlas.isNull() || m_atlas.devicePixelRatio() != devicePixelRatio;
    if (stale) {
        m_atlas.dispose();
        m_atlas = SeasonalSpriteAtlas::build(devicePixelRatio);
        ++m_builds;
    }
    if (rebuilt)
        *rebuilt = stale;
    return m_atlas;
}

// ---- SeasonalEffectsLayer ----

SeasonalEffectsLayer::SeasonalEffectsLayer(Config config, std::shared_ptr<Clock> clock, SeasonalRandom random,
                                           QQuickItem *parent)
    : DrawnItem(parent)
    , m_config(config)
    , m_clock(std::move(clock))
    , m_sim(config.effect, config.density, random)
{
    setObjectName(QStringLiteral("seasonalEffectsLayer"));
    setFlag(ItemHasContents);
    setAutoRedraw(false);
    setRedrawOnResize(false);
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
    // Sized once for the simulation's full capacity, the same number the node's geometry is made
    // for, so painting a frame need not grow them.
    const std::size_t sprites = std::size_t(m_sim.spriteCapacity());
    m_transforms.assign(4 * sprites, 0.f);
    m_rects.assign(4 * sprites, 0.f);
    m_colors.assign(sprites, 0u);
    m_frames.start();
    // Only one of the two drivers is ever made, and syncTimer() acts on whichever pointer is set.
    if (m_config.reducedPerformance && m_clock)
        m_timer = m_clock->createTimer(TimerAccuracy::precise);
    else
        m_ticker = new FrameTicker(this);
    // Made inside a window already: the scene change reached only the base.
    if (QQuickWindow *shown = window()) {
        watchWindow(shown);
        ensureAtlas();
        syncTimer();
    }
}

SeasonalEffectsLayer::~SeasonalEffectsLayer()
{
    // The drivers and connections are cut before the members go. QObject's own destructor would
    // drop the connections and delete the ticker only after the simulation is destroyed, leaving a
    // gap in which a callback could reach it.
    m_timer.reset();
    if (m_ticker)
        m_ticker->stop();
    QObject::disconnect(m_syncConnection);
    QObject::disconnect(m_visibilityConnection);
}

bool SeasonalEffectsLayer::timerRunning() const { return m_timer && m_timer->isActive(); }

// isVisible() also covers hidden parent items. A minimized window is tested separately, as it can
// still report itself visible.
bool SeasonalEffectsLayer::running() const
{
    const QQuickWindow *shown = window();
    return shown && isVisible() && shown->isVisible() && shown->visibility() != QWindow::Minimized;
}

void SeasonalEffectsLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The window is null when the item leaves its scene. Then watchWindow() only drops the old
        // connections, ensureAtlas() keeps the atlas as it is and syncTimer() stops the driver.
        watchWindow(value.window);
        ensureAtlas();
        syncTimer();
        update();
    } else if (change == ItemDevicePixelRatioHasChanged) {
        ensureAtlas();
    } else if (change == ItemVisibleHasChanged) {
        syncTimer();
        if (isVisible())
            update();
    }
}

void SeasonalEffectsLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // Runs on the UI thread without a lock: in the threaded render loop the step and the paint
    // take place while this thread is blocked.
    m_sim.resize(newGeometry.width(), newGeometry.height());
    update();
}

void SeasonalEffectsLayer::watchWindow(QQuickWindow *shown)
{
    // Dropping the old connections first keeps a former window from stepping the simulation, and a
    // repeated call from stepping it twice per frame.
    QObject::disconnect(m_syncConnection);
    QObject::disconnect(m_visibilityConnection);
    if (!shown)
        return;
    // With reduced performance tick() does the stepping, and this connection would add a second
    // step to each frame.
    if (!m_config.reducedPerformance) {
        // In the threaded render loop this runs on the render thread while
        // the UI thread waits for the sync: nothing else touches the
        // simulation then.
        m_syncConnection = connect(shown, &QQuickWindow::beforeSynchronizing, this,
                                   &SeasonalEffectsLayer::onBeforeSynchronizing, Qt::DirectConnection);
    }
    m_visibilityConnection = connect(shown, &QWindow::visibilityChanged, this, [this] {
        syncTimer();
        if (running())
            update();
    });
}

void SeasonalEffectsLayer::ensureAtlas()
{
    const QQuickWindow *shown = window();
    // The pixel ratio comes from the window, so there is nothing to build for until one exists.
    if (!shown)
        return;
    bool rebuilt = false;
    m_atlasCache.forRatio(shown->effectiveDevicePixelRatio(), &rebuilt);
    if (rebuilt) {
        // The texture cannot be made here on the UI thread; the flag leaves that to
        // updatePaintNode().
        m_atlasChanged = true;
        update();
    }
}

void SeasonalEffectsLayer::onBeforeSynchronizing()
{
    // Muted while hidden: the first frame back brings a long step, which the
    // simulation skips.
    if (!isVisible())
        return;
    const qint64 now = m_frames.nsecsElapsed();
    // Whole microseconds, then seconds: 16666667 ns becomes 16666 and then 0.016666. Measuring
    // real time keeps the pace the same at different display rates.
    const double dt = double((now - m_previousFrameNs) / 1000) / 1e6;
    m_previousFrameNs = now;
    advance(dt);
}

// Compares the wanted state with the actual one, so repeated calls are harmless and it can follow
// each change of window or visibility.
void SeasonalEffectsLayer::syncTimer()
{
    if (m_ticker) {
        // Muted while off-stage: no frames are asked for.
        if (running() && m_ticker->state() != QAbstractAnimation::Running)
            m_ticker->start();
        else if (!running() && m_ticker->state() == QAbstractAnimation::Running)
            m_ticker->stop();
    }
    if (!m_timer)
        return;
    const bool enabled = running();
    if (enabled && !m_timer->isActive()) {
        // A fresh reading: no jump over the time the timer stood still.
        m_previousReadingMs = m_clock->elapsedMs();
        m_timer->start(std::chrono::milliseconds(reducedStepMs), true, [this] { tick(); });
    } else if (!enabled && m_timer->isActive()) {
        m_timer->stop();
    }
}

void SeasonalEffectsLayer::tick()
{
    const QQuickWindow *shown = window();
    // A visible window may still be unexposed. The previous reading is left alone, so the first
    // step afterwards covers the whole gap.
    if (!shown || !shown->isExposed())
        return;
    const qint64 reading = m_clock->elapsedMs();
    const double dt = double(reading - m_previousReadingMs) / 1000.0;
    m_previousReadingMs = reading;
    advance(dt);
    update();
}

void SeasonalEffectsLayer::advance(double dt)
{
    // Atomic because in the normal mode this runs on the render thread, while other threads may
    // read the values.
    m_lastStep.store(dt);
    m_steps.fetch_add(1);
    m_sim.step(dt);
}

// Called on the render thread with the UI thread blocked, which is why it may read the simulation
// and the atlas directly. Returning null after deleting the old node leaves the item with nothing
// to draw.
QSGNode *SeasonalEffectsLayer::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    const SeasonalSpriteAtlas &atlas = m_atlasCache.atlas();
    if (!shown || atlas.isNull()) {
        delete old;
        return nullptr;
    }
    // The software renderer cannot run custom materials and shaders. The flag keeps the message
    // from being logged on each frame.
    if (shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        if (!m_toldSoftware) {
            m_toldSoftware = true;
            qCInfo(lcSeasonal) << "the software renderer draws no seasonal effect";
        }
        delete old;
        return nullptr;
    }
    auto *node = static_cast<SpriteNode *>(old);
    if (!node) {
        node = new SpriteNode(m_sim.spriteCapacity());
        // A new node has no texture, even when the atlas itself is unchanged, for instance after
        // the previous node was deleted.
        m_atlasChanged = true;
    }
    if (m_atlasChanged) {
        // Made without the option to join Qt's shared texture atlas, so coordinates 0..1 span
        // exactly this image, as fill() assumes. The material owns the result.
        node->material().setTexture(shown->createTextureFromImage(atlas.image()));
        // Turned and scaled sprites sample between texels; linear filtering smooths them.
        if (QSGTexture *texture = node->material().texture())
            texture->setFiltering(QSGTexture::Linear);
        node->markDirty(QSGNode::DirtyMaterial);
        m_atlasChanged = false;
    }
    // The simulation writes into the arrays and returns how many sprites it used, and fill() reads
    // just that many.
    const int n = m_sim.write(atlas.sheet(), m_transforms, m_rects, m_colors);
    node->fill(n, m_transforms, m_rects, m_colors, atlas.image().size());
    return node;
}

} // namespace tarvo
