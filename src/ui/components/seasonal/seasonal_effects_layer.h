#pragma once

// One seasonal effect drawn over a page: a transparent item that takes no
// input and has no accessible role, drawing its simulation every frame as
// one scene-graph node of sprites from the sprite atlas. It steps on each
// frame of its window (as its animations do), or on the reduced performance tier on a 33 ms timer
// of the Clock, and stands still while it is hidden (a page over it) or its
// window is not shown. Its effect and density never change: the host makes
// a new layer for new ones.

#include "ui/components/drawn/drawn_item.h"
#include "ui/components/seasonal/seasonal_simulation.h"
#include "ui/components/seasonal/seasonal_sprite_atlas.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class Timer;

// The atlas for the window's pixel ratio, painted again only when it changes.
class SeasonalAtlasCache {
public:
    // The atlas at this ratio; true in `rebuilt` when it was painted now.
    const SeasonalSpriteAtlas &forRatio(double devicePixelRatio, bool *rebuilt = nullptr);
    const SeasonalSpriteAtlas &atlas() const { return m_atlas; }
    int builds() const { return m_builds; }

private:
    SeasonalSpriteAtlas m_atlas;
    int m_builds = 0;
};

class SeasonalEffectsLayer : public DrawnItem {
    Q_OBJECT

public:
    struct Config {
        SeasonalEffect effect = SeasonalEffect::snow;
        SeasonalDensity density = SeasonalDensity::normal;
        bool reducedPerformance = false;
        bool operator==(const Config &) const = default;
    };
    // The step period on the reduced performance tier.
    static constexpr int reducedStepMs = 33;

    SeasonalEffectsLayer(Config config, std::shared_ptr<Clock> clock, SeasonalRandom random,
                         QQuickItem *parent = nullptr);
    ~SeasonalEffectsLayer() override;

    const Config &config() const { return m_config; }
    const SeasonalSimulation &simulation() const { return m_sim; }
    int atlasBuilds() const { return m_atlasCache.builds(); }
    // The reduced tier's timer runs.
    bool timerRunning() const;
    // Steps handed to the simulation, and the last one's length in seconds.
    int steps() const { return m_steps.load(); }
    double lastStep() const { return m_lastStep.load(); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void watchWindow(QQuickWindow *window);
    void ensureAtlas();
    void onBeforeSynchronizing();
    void syncTimer();
    void tick();
    void advance(double dt);
    bool running() const;

    Config m_config;
    std::shared_ptr<Clock> m_clock;
    SeasonalSimulation m_sim;
    std::vector<float> m_transforms;
    std::vector<float> m_rects;
    std::vector<std::uint32_t> m_colors;
    SeasonalAtlasCache m_atlasCache;
    bool m_atlasChanged = false;

    // Frame-driven: the time since the layer was made, at the previous frame.
    QElapsedTimer m_frames;
    qint64 m_previousFrameNs = 0;
    // Timer-driven (reduced tier).
    std::unique_ptr<Timer> m_timer;
    qint64 m_previousReadingMs = 0;

    class FrameTicker;
    FrameTicker *m_ticker = nullptr; // frame-driven; a child
    QMetaObject::Connection m_syncConnection;
    QMetaObject::Connection m_visibilityConnection;
    std::atomic<int> m_steps = 0;
    std::atomic<double> m_lastStep = 0;
    bool m_toldSoftware = false;
};

} // namespace tarvo
