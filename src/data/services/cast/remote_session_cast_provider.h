#pragma once

// Plays items on other client sessions of the same server and controls them
// there, through the server's Sessions interface. It remembers one session:
// the one it last played to; transport, volume and polling address it.

#include "data/services/cast/cast_types.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace tarvo {

class MediaServerClient;
class MediaServerClientFactory;

class RemoteSessionCastProvider final : public CastProvider, public CastTransportControls, public PollableRemoteState {
public:
    explicit RemoteSessionCastProvider(std::shared_ptr<MediaServerClientFactory> clients);

    QSet<CastTargetKind> supportedKinds() const override { return {CastTargetKind::jellyfinSession}; }
    QCoro::Task<QList<CastTarget>> discoverTargets(AggregatedItem item) override;
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments) override;

    QCoro::Task<void> play(CastTargetKind kind) override;
    QCoro::Task<void> pause(CastTargetKind kind) override;
    QCoro::Task<void> stop(CastTargetKind kind) override;
    QCoro::Task<void> seek(CastTargetKind kind, qint64 positionTicks) override;
    QCoro::Task<std::optional<double>> getVolume(CastTargetKind kind) override;
    QCoro::Task<void> setVolume(CastTargetKind kind, double volume) override;

    QCoro::Task<std::optional<RemotePlaybackSnapshot>> fetchRemoteSnapshot() override;

    const std::optional<QString> &activeSessionId() const { return m_activeSessionId; }

    // The targets a session list offers: sessions with an id, not refusing
    // media control, and not of this device; in server order.
    static QList<CastTarget> targetsFrom(const nlohmann::json &sessions, const QString &ownDeviceId);
    // A session key's value as text (numbers in decimal), empty when absent.
    static QString sessionText(const nlohmann::json &session, const char *key);
    // "PlayState"."VolumeLevel" / 100, clamped; none when absent.
    static std::optional<double> volumeFrom(const nlohmann::json &session);

private:
    std::shared_ptr<MediaServerClient> clientFor(const AggregatedItem &item) const;
    std::shared_ptr<MediaServerClient> activeClient() const;
    QCoro::Task<std::optional<nlohmann::json>> fetchActiveSession();
    QCoro::Task<void> sendPlayState(QString command, std::optional<qint64> seekTicks = std::nullopt);

    std::shared_ptr<MediaServerClientFactory> m_clients;
    std::optional<QString> m_activeSessionId;
    std::optional<QString> m_activeServerId;
    std::optional<double> m_lastVolume;
};

} // namespace tarvo
