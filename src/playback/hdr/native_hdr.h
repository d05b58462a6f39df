#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

namespace tarvo {

// A named method channel to a native HDR helper outside this program: the
// video window ("velkora/hdr_video"), its overlay ("velkora/hdr_overlay") and
// the display ("velkora/hdr_display").
class NativeHdrChannel {
public:
    static constexpr const char *kVideo = "velkora/hdr_video";
    static constexpr const char *kOverlay = "velkora/hdr_overlay";
    static constexpr const char *kDisplay = "velkora/hdr_display";

    virtual ~NativeHdrChannel() = default;
    virtual QString name() const = 0;
    // The helper's answer (null for none). Raises MissingNativeServiceError
    // when no helper answers the channel.
    virtual QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json argument) = 0;

    // This platform has no native HDR helper: every call raises
    // MissingNativeServiceError.
    static std::shared_ptr<NativeHdrChannel> unavailable(QString name);
};

// A user of one channel that goes quiet (sends nothing more) once the
// channel reported no native side. Must outlive its calls.
class QuietNativeHdrClient {
public:
    bool isQuiet() const { return m_quiet; }

protected:
    QuietNativeHdrClient(std::shared_ptr<NativeHdrChannel> channel, const char *defaultName);
    QCoro::Task<void> send(QString method, nlohmann::json argument);

private:
    std::shared_ptr<NativeHdrChannel> m_channel;
    bool m_quiet = false;
};

// The native window that shows HDR video beside the application's own
// drawing. One player screen holds it at a time.
class HdrVideoWindow : public QuietNativeHdrClient {
public:
    explicit HdrVideoWindow(std::shared_ptr<NativeHdrChannel> channel = nullptr);

    // Gives the window to the screen, sets its geometry (physical pixels) and shows it.
    QCoro::Task<void> claim(const QObject *screen, QRect physicalRect);
    // When the screen holds the window: frees it and hides the window.
    QCoro::Task<void> release(const QObject *screen);
    const QObject *holder() const { return m_holder; }

private:
    QPointer<const QObject> m_holder;
};

// Bitmaps of the on-screen display pushed over the native HDR window.
class HdrOverlayChannel : public QuietNativeHdrClient {
public:
    explicit HdrOverlayChannel(std::shared_ptr<NativeHdrChannel> channel = nullptr);

    // x and y are rounded; rgba holds width × height × 4 bytes, else nothing is sent.
    QCoro::Task<void> push(double x, double y, int width, int height, QByteArray rgba);
    QCoro::Task<void> hide();
};

// The display's HDR formats ("HDR10", "HLG", "DOLBY_VISION", ...) as the
// display helper reports them ("getHdrTypes": a list of names), upper-cased.
// Without a helper, or on any failure, there are none.
QCoro::Task<QSet<QString>> probeDisplayHdrTypes(std::shared_ptr<NativeHdrChannel> displayChannel);

} // namespace tarvo
