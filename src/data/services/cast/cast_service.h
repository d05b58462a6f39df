#pragma once

// The one hub through which the application plays on another device and
// controls it there. It holds one provider per technology (the remote-session
// provider first), runs discovery over all of them as one stream without
// repeats, hands an item to the chosen target, routes transport and volume
// commands to the provider that controls the kind, publishes the active
// target's state, polls a remote session every 5 s, and folds the native
// channels' events into the same state.

#include "data/services/cast/cast_types.h"

#include "async_support/flow_guard.h"

#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class NativeAirPlayChannel;
class NativeCastChannel;
class NativeDlnaChannel;
class Timer;
class CastService;

// One discovery: nothing happens before start(); each target is reported at
// most once (by kind and id; an empty id never). It finishes once every
// provider answered and the native channels had 3 s more to report; dropping
// it stops discovery.
class CastDiscovery : public QObject {
    Q_OBJECT
public:
    ~CastDiscovery() override;
    void start();
    bool isFinished() const { return m_finished; }
    const QList<CastTarget> &targets() const { return m_targets; }

    // Used for every target, from providers and native events.
    void emitTarget(const CastTarget &target);
    // A provider's discovery ended (with targets or with a failure).
    void providerAnswered();

    static constexpr int nativeGraceMs = 3000;

signals:
    void targetFound(const tarvo::CastTarget &target);
    void finished();

private:
    friend class CastService;
    CastDiscovery(CastService *service, AggregatedItem item);

    QPointer<CastService> m_service;
    AggregatedItem m_item;
    QSet<QString> m_seen;
    QList<CastTarget> m_targets;
    int m_waiting = 0;
    bool m_started = false;
    bool m_finished = false;
    std::unique_ptr<Timer> m_grace;
};

class CastService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        // In this order: remote sessions, Google Cast, AirPlay, DLNA.
        QList<std::shared_ptr<CastProvider>> providers;
        std::shared_ptr<NativeCastChannel> castChannel;
        std::shared_ptr<NativeDlnaChannel> dlnaChannel;
        std::shared_ptr<NativeAirPlayChannel> airPlayChannel;
        std::shared_ptr<Clock> clock;
        CastDiagnostics diagnostics;
    };

    static constexpr int pollIntervalMs = 5000;

    explicit CastService(Collaborators c);
    ~CastService() override;

    // The seven published values.
    std::optional<CastTargetKind> activeKind() const { return m_activeKind; }
    const std::optional<CastTarget> &activeTarget() const { return m_activeTarget; }
    const std::optional<AggregatedItem> &activeItem() const { return m_activeItem; }
    const std::optional<QString> &playbackState() const { return m_playbackState; }
    qint64 positionTicks() const { return m_positionTicks; }
    std::optional<double> volume() const { return m_volume; }
    const std::optional<QString> &remoteError() const { return m_remoteError; }
    // Other writers: the players mirror AirPlay, the volume controls set the
    // level they ask for, the mini player clears an error it has shown.
    void setPlaybackState(std::optional<QString> state);
    void setPositionTicks(qint64 ticks);
    void setKnownVolume(std::optional<double> volume);
    void setRemoteError(std::optional<QString> error);

    std::unique_ptr<CastDiscovery> discoverTargetsStreamed(const AggregatedItem &item);
    // Fails with the provider's error, or "No cast provider found for target".
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments);

    // Forwarded to the provider that controls the kind; fail with
    // "No transport controls for cast kind: CastTargetKind.<name>" without one.
    QCoro::Task<void> play(CastTargetKind kind);
    QCoro::Task<void> pause(CastTargetKind kind);
    // Clears the active state once the provider stopped the active kind.
    QCoro::Task<void> stop(CastTargetKind kind);
    QCoro::Task<void> seek(CastTargetKind kind, qint64 positionTicks);
    QCoro::Task<std::optional<double>> getVolume(CastTargetKind kind);
    QCoro::Task<void> setVolume(CastTargetKind kind, double volume);

    void dispose();
    void castDiag(const QString &message, const std::optional<QString> &error = std::nullopt) const;

signals:
    void activeKindChanged();
    void activeTargetChanged();
    void activeItemChanged();
    void playbackStateChanged();
    void positionTicksChanged();
    void volumeChanged();
    void remoteErrorChanged();

private:
    friend class CastDiscovery;
    std::shared_ptr<CastProvider> providerForKind(CastTargetKind kind) const;
    std::shared_ptr<CastProvider> controlProviderForKind(CastTargetKind kind) const;
    CastTransportControls &controlsFor(CastTargetKind kind) const;
    void handleNativeEvent(const QVariantMap &event, const QString &expectedName, CastTargetKind kind);
    void startRemotePolling(CastTargetKind kind);
    void stopRemotePolling();
    void pollOnce(CastTargetKind kind, std::shared_ptr<CastProvider> provider);
    void clearActive();
    void setActiveKind(std::optional<CastTargetKind> kind);
    void setActiveTarget(std::optional<CastTarget> target);
    void setActiveItem(std::optional<AggregatedItem> item);

    Collaborators m_c;
    std::optional<CastTargetKind> m_activeKind;
    std::optional<CastTarget> m_activeTarget;
    std::optional<AggregatedItem> m_activeItem;
    std::optional<QString> m_playbackState;
    qint64 m_positionTicks = 0;
    std::optional<double> m_volume;
    std::optional<QString> m_remoteError;
    QPointer<CastDiscovery> m_discovery; // the one native targets go to
    std::unique_ptr<Timer> m_poll;
    FlowGeneration m_lifetime;
    bool m_disposed = false;
};

} // namespace tarvo
