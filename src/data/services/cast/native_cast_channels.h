#pragma once

// The platform channels of Google Cast, DLNA and AirPlay. This desktop build
// has no native layer behind them: Google Cast and DLNA report themselves
// unsupported, every operation completes at once without effect (volumes read
// as none, no AirPlay route is ever picked) and no event is ever raised. A
// platform with a native layer derives from them; tests do too.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tarvo {

class NativeCastChannel : public QObject {
    Q_OBJECT
public:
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

    virtual bool supported() const { return false; }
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
};

class NativeDlnaChannel : public QObject {
    Q_OBJECT
public:
    virtual bool supported() const { return false; }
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
