#pragma once

// The platform channels of Google Cast, DLNA and AirPlay. This desktop build
// has no native layer behind them: Google Cast and DLNA report themselves
// unsupported, every operation completes at once without effect (volumes read
// as none, no AirPlay route is ever picked) and no event is ever raised. A
// platform with a native layer derives from them and attaches its event
// channels, whose events then flow through a resilient stream; tests do too.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class NativeEventSource;
class PlatformEventChannels;

// The event channels of the Google Cast and DLNA platform channels.
inline constexpr char kNativeCastEventChannel[] = "com.velkora/native_cast_events";
inline constexpr char kNativeDlnaEventChannel[] = "com.velkora/native_dlna_events";

class NativeCastChannel : public QObject {
    Q_OBJECT
public:
    NativeCastChannel();
    ~NativeCastChannel() override;
    // A platform with a native layer: the channel is supported, and its
    // events come from the event channel named above, each raised as
    // googleCastEvent. The platform passes the application's resumes on to
    // events()->stream().
    void attachPlatform(PlatformEventChannels &platform, std::shared_ptr<Clock> clock);
    // The events' source once a platform is attached, else null.
    NativeEventSource *events() const { return m_events.get(); }

    // One stream description per queue entry: "streamUrl", "contentType",
    // "title", and "subtitle" and "posterUrl" when known.
    struct Session {
        QString targetId;
        QString streamUrl;
        QString contentType;
        QString title;
        QString subtitle;
        QString posterUrl;
        qint64 startPositionTicks = 0;
        std::optional<QList<QVariantMap>> queue;
    };

    virtual bool supported() const { return m_events != nullptr; }
    virtual QCoro::Task<void> startGoogleCastDiscovery() { co_return; }
    virtual QCoro::Task<void> stopGoogleCastDiscovery() { co_return; }
    virtual QCoro::Task<void> startGoogleCastSession(Session) { co_return; }
    virtual QCoro::Task<void> resumeGoogleCast() { co_return; }
    virtual QCoro::Task<void> pauseGoogleCast() { co_return; }
    virtual QCoro::Task<void> stopGoogleCast() { co_return; }
    virtual QCoro::Task<void> seekGoogleCast(qint64) { co_return; }
    virtual QCoro::Task<std::optional<double>> getGoogleCastVolume() { co_return std::nullopt; }
    virtual QCoro::Task<void> setGoogleCastVolume(double) { co_return; }
    // Whether the user picked an AirPlay route.
    virtual QCoro::Task<bool> showAirPlayRoutePicker() { co_return false; }
    // Called by the AirPlay provider once a stream is loaded.
    virtual QCoro::Task<void> afterAirPlayLoad() { co_return; }

signals:
    // A map with "kind" = "googleCast" and "state", as the cast service reads it.
    void googleCastEvent(const QVariantMap &event);

private:
    std::unique_ptr<NativeEventSource> m_events;
};

class NativeDlnaChannel : public QObject {
    Q_OBJECT
public:
    NativeDlnaChannel();
    ~NativeDlnaChannel() override;
    void attachPlatform(PlatformEventChannels &platform, std::shared_ptr<Clock> clock);
    NativeEventSource *events() const { return m_events.get(); }

    virtual bool supported() const { return m_events != nullptr; }
    virtual QCoro::Task<void> startDlnaDiscovery() { co_return; }
    virtual QCoro::Task<void> stopDlnaDiscovery() { co_return; }
    virtual QCoro::Task<void> playToDlnaDevice(qint64, QString, QString, QString) { co_return; }
    virtual QCoro::Task<void> resumeDlna() { co_return; }
    virtual QCoro::Task<void> pauseDlna() { co_return; }
    virtual QCoro::Task<void> stopDlna() { co_return; }
    virtual QCoro::Task<void> seekDlna(qint64) { co_return; }
    virtual QCoro::Task<std::optional<double>> getDlnaVolume() { co_return std::nullopt; }
    virtual QCoro::Task<void> setDlnaVolume(double) { co_return; }

signals:
    void dlnaEvent(const QVariantMap &event);

private:
    std::unique_ptr<NativeEventSource> m_events;
};

class NativeAirPlayChannel : public QObject {
    Q_OBJECT
public:
    virtual QCoro::Task<void> loadAirPlay(qint64, QString, QString) { co_return; }
    virtual QCoro::Task<void> resumeAirPlay() { co_return; }
    virtual QCoro::Task<void> pauseAirPlay() { co_return; }
    virtual QCoro::Task<void> stopAirPlay() { co_return; }
    virtual QCoro::Task<void> seekAirPlay(qint64) { co_return; }
    virtual void updateAirPlayPlaybackState(bool /*buffering*/, bool /*playing*/, qint64 /*positionTicks*/) {}

signals:
    // Also the route's remote commands: "state" = "command" with "command".
    void airPlayEvent(const QVariantMap &event);
};

} // namespace tarvo
