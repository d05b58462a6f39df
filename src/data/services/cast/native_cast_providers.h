#pragma once

// The providers of Google Cast, DLNA and AirPlay: each resolves a stream for
// its receiver through the item's server and hands it to its platform
// channel. Their discovery offers nothing: such devices are announced by the
// channels' "deviceFound" events. Without a native layer (this desktop build)
// they never get a target, and AirPlay fails because no route can be picked.

#include "data/services/cast/cast_types.h"

#include "playback_core/stream_resolution.h"

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class MediaServerClientFactory;
class NativeAirPlayChannel;
class NativeCastChannel;
class NativeDlnaChannel;

struct NativeCastCollaborators {
    std::shared_ptr<MediaServerClientFactory> clients;
    // The stream resolver of a client's server kind.
    std::function<std::shared_ptr<MediaStreamResolver>(const std::shared_ptr<MediaServerClient> &)> resolverFor;
    // The local player's general device profile (for DLNA renderers).
    std::function<nlohmann::json()> generalProfile;
    // The user's maximum bitrate preference in Mbps, when it is a number.
    std::function<std::optional<int>()> maxBitrateMbps;
    CastDiagnostics diagnostics;
};

// "application/x-mpegURL" for a transcode or an HLS address, else by the
// first container: "video/webm" for webm, "video/mp4" otherwise.
QString castContentTypeFor(const StreamResolutionResult &result);
// The stream address with the client's token appended as the receiver needs
// it, unless it already carries one ("api_key=" or "apikey=" in any case).
QString airPlayUrlWithCredential(QString url, const std::optional<QString> &token, const QString &tokenQueryKey);

class NativeProviderBase : public CastProvider, public CastTransportControls {
public:
    explicit NativeProviderBase(NativeCastCollaborators c) : m_c(std::move(c)) {}
    QCoro::Task<QList<CastTarget>> discoverTargets(AggregatedItem) override { co_return {}; }

protected:
    std::shared_ptr<MediaServerClient> clientFor(const AggregatedItem &item) const;
    void diag(const QString &message, const std::optional<QString> &error = std::nullopt) const;
    void checkKind(CastTargetKind kind, const char *message) const;
    NativeCastCollaborators m_c;
};

// What a receiver's platform channel calls for the transport commands, and
// the failure text for a kind the provider does not serve. Without a volume
// reader the volume is unknown; without a volume setter setting it does nothing.
template <class Channel>
struct NativeTransportCalls {
    const char *unsupportedKind;
    QCoro::Task<void> (Channel::*resume)();
    QCoro::Task<void> (Channel::*pause)();
    QCoro::Task<void> (Channel::*stop)();
    QCoro::Task<void> (Channel::*seek)(qint64);
    QCoro::Task<std::optional<double>> (Channel::*volume)() = nullptr;
    QCoro::Task<void> (Channel::*setVolume)(double) = nullptr;
};

// A native provider whose transport commands go to one platform channel.
template <class Channel>
class NativeTransportProvider : public NativeProviderBase {
public:
    NativeTransportProvider(NativeCastCollaborators c, std::shared_ptr<Channel> channel,
                            NativeTransportCalls<Channel> calls);
    QCoro::Task<void> play(CastTargetKind kind) override;
    QCoro::Task<void> pause(CastTargetKind kind) override;
    QCoro::Task<void> stop(CastTargetKind kind) override;
    QCoro::Task<void> seek(CastTargetKind kind, qint64 positionTicks) override;
    QCoro::Task<std::optional<double>> getVolume(CastTargetKind kind) override;
    QCoro::Task<void> setVolume(CastTargetKind kind, double volume) override;

protected:
    // The resolved stream of the arguments' item for a receiver of `profile`.
    QCoro::Task<StreamResolutionResult> resolveFor(std::shared_ptr<MediaServerClient> client,
                                                   CastPlayArguments arguments, nlohmann::json profile);

    std::shared_ptr<Channel> m_channel;

private:
    // The channel's task for one of the calls, made before it is awaited: a
    // member-pointer call written inside the `co_await` expression read a
    // wild pointer in the g++ 12 sanitizer build.
    template <class Result, class... Args>
    Result channelCall(Result (Channel::*call)(Args...), Args... args)
    {
        Channel *channel = m_channel.get();
        return (channel->*call)(args...);
    }

    NativeTransportCalls<Channel> m_calls;
};

extern template class NativeTransportProvider<NativeCastChannel>;
extern template class NativeTransportProvider<NativeDlnaChannel>;
extern template class NativeTransportProvider<NativeAirPlayChannel>;

class GoogleCastProvider final : public NativeTransportProvider<NativeCastChannel> {
public:
    GoogleCastProvider(NativeCastCollaborators c, std::shared_ptr<NativeCastChannel> channel);
    QSet<CastTargetKind> supportedKinds() const override { return {CastTargetKind::googleCast}; }
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments) override;

private:
    QCoro::Task<StreamResolutionResult> resolveForItem(std::shared_ptr<MediaServerClient> client, AggregatedItem item,
                                                       std::optional<QString> mediaSourceId,
                                                       std::optional<int> audioIndex, std::optional<int> subtitleIndex);
};

class DlnaProvider final : public NativeTransportProvider<NativeDlnaChannel> {
public:
    DlnaProvider(NativeCastCollaborators c, std::shared_ptr<NativeDlnaChannel> channel);
    QSet<CastTargetKind> supportedKinds() const override { return {CastTargetKind::dlna}; }
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments) override;
};

class AirPlayProvider final : public NativeTransportProvider<NativeAirPlayChannel> {
public:
    AirPlayProvider(NativeCastCollaborators c, std::shared_ptr<NativeCastChannel> castChannel,
                    std::shared_ptr<NativeAirPlayChannel> channel);
    QSet<CastTargetKind> supportedKinds() const override { return {CastTargetKind::airPlay}; }
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments arguments) override;

private:
    std::shared_ptr<NativeCastChannel> m_castChannel;
};

} // namespace tarvo
