#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;

// What the video output tells about HDR, in this order of preference.
enum class HdrOutputStatus { active, disabledByPreference, displayNotInHdrMode, contentIsSdr, failed };

// The HDR side of one engine's video output: its status (from the transfer
// function the engine reports for the picture and the viewer's native HDR
// output setting), the player screen it presents for, and the renegotiation
// that switches the video output off and on again after the display's mode
// changed. Without a native HDR window on this platform the output never
// becomes active: PQ or HLG content reads as "display not in HDR mode" with
// the setting on and as "turned off in settings" with it off, anything else
// as SDR content.
class HdrOutput : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRenegotiateDelayMs = 1500;

    struct Hooks {
        // Switches the engine's video output off and on again.
        std::function<void()> restartVideo;
        // Hides the engine's statistics page when it shows.
        std::function<void()> hideStats;
    };

    HdrOutput(std::shared_ptr<Clock> clock, Hooks hooks, QObject *parent = nullptr);
    ~HdrOutput() override;

    HdrOutputStatus status() const { return m_status; }
    // True while the video output is switched off and on again.
    bool isRenegotiating() const { return m_renegotiating; }
    bool renegotiationPending() const { return m_pending != nullptr; }
    const QObject *presenter() const { return m_presenter; }

    // The picture's transfer function as the engine names it ("pq", "hlg",
    // "bt.1886", ...; empty without a picture).
    void setContentTransfer(const QString &gamma);
    // The viewer's native HDR output setting (off at first).
    void setOutputEnabled(bool enabled);
    bool outputEnabled() const { return m_enabled; }
    // Records the screen that shows this output.
    void ensureForPresenter(const QObject *screen);
    // Only for the recorded screen: hides the statistics page, drops a
    // pending renegotiation and forgets the screen.
    void releasePresenter(const QObject *screen);
    // After the display's mode changed: renegotiates 1500 ms later, unless
    // the output is off by preference or failed.
    void refreshForDisplayState();

signals:
    void statusChanged();
    void renegotiatingChanged();

private:
    void renegotiate();
    void updateStatus();

    std::shared_ptr<Clock> m_clock;
    Hooks m_hooks;
    HdrOutputStatus m_status = HdrOutputStatus::contentIsSdr;
    bool m_hdrContent = false;
    bool m_enabled = false;
    bool m_renegotiating = false;
    std::shared_ptr<void> m_pending;
    QPointer<const QObject> m_presenter;
};

} // namespace tarvo
