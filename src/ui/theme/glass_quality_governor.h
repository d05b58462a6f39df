#pragma once

#include <QObject>

#include <memory>
#include <optional>

class QQuickWindow;

namespace tarvo {

class InterfaceLook;
class UserPreferences;
enum class GlassPackageQuality;

// Keeps the glass renderer's quality between minimal and standard by what the
// window's frames cost to draw. While the glass renderer draws panes it starts
// from the quality the last run settled on ("pref_glass_settled_quality"),
// drops to minimal when a run of frames is slow, rises back to standard only
// after a longer run of quick ones (longer after every drop, so a quality that
// only just keeps up does not flicker between the two), and stores each
// quality it settles on. With the glass quality set to reduced (no glass
// renderer) it does nothing and leaves the stored quality as it is.
class GlassQualityGovernor : public QObject {
    Q_OBJECT
public:
    // Frames averaged for one judgement, and the costs that judge them.
    static constexpr int kSampleFrames = 16;
    static constexpr double kQuickBelowMs = 20.0;
    static constexpr double kSlowAboveMs = 28.0;
    // Quick samples in a row before the first rise; doubled by every drop.
    static constexpr int kQuickSamplesToRise = 8;

    GlassQualityGovernor(std::shared_ptr<UserPreferences> preferences, InterfaceLook &look,
                         QObject *parent = nullptr);
    ~GlassQualityGovernor() override;

    // Measures every frame the window renders (on the thread that renders it)
    // and hands its cost here.
    void watch(QQuickWindow *window);
    // One rendered frame and what it cost, in milliseconds.
    void frameRendered(double costMs);

    bool adapting() const { return m_adapting; }

private:
    void followLook();
    void settle(GlassPackageQuality quality);
    std::optional<GlassPackageQuality> storedQuality() const;

    std::shared_ptr<UserPreferences> m_preferences;
    InterfaceLook &m_look;
    bool m_adapting = false;
    int m_frames = 0;
    double m_costSum = 0.0;
    int m_quickSamples = 0;
    int m_drops = 0;
};

} // namespace tarvo
