/*
 * Turns a media item into a stream that a Google Cast, DLNA or AirPlay receiver can play and hands
 * it to that technology's native channel. Each playToTarget finds a server client for the item,
 * has the stream resolved against a receiver profile, then passes url, title and start position
 * on. Google Cast also resolves the rest of the queue, and AirPlay asks for a route before
 * anything else. Transport commands share one template, which checks the kind and then calls the
 * channel method its provider supplied at construction. Failures reach the caller through the
 * returned task.
 */
#include "data/services/cast/native_cast_providers.h"

#include "data/services/cast/native_cast_channels.h"
#include "data/services/cast/receiver_profiles.h"
#include "data/text/error_description.h"

#include "auth/services/media_server_client_factory.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include "playback_core/queue_entry.h"

#include <QUrl>

namespace tarvo {

namespace {

QueueEntry entryOf(const AggregatedItem &item) { return QueueEntry::item(item.id(), item.serverId(), item.sharedRawData()); }

// The resolution request of a receiver: direct play and direct stream only
// when no track was asked for.
StreamRequest receiverRequest(nlohmann::json profile, const CastPlayArguments &arguments, bool explicitTracks)
{
    StreamRequest request;
    request.deviceProfile = std::move(profile);
    request.enableDirectPlay = !explicitTracks;
    request.enableDirectStream = !explicitTracks;
    request.mediaSourceId = arguments.mediaSourceId;
    request.audioStreamIndex = arguments.audioStreamIndex;
    request.subtitleStreamIndex = arguments.subtitleStreamIndex;
    return request;
}

// For log lines only: a result without a container prints as "?".
QString containerText(const StreamResolutionResult &result) { return result.container.value_or(QStringLiteral("?")); }

// An item without a primary image tag, or with an empty one, yields an empty string, which
// streamDescription takes as no poster.
QString posterFor(MediaServerClient &client, const AggregatedItem &item)
{
    const std::optional<QString> tag = item.primaryImageTag();
    if (!tag || tag->isEmpty())
        return {};
    return client.imageApi().getPrimaryImageUrl(item.id(), 800, std::nullopt, tag);
}

// The keys are those NativeCastChannel::Session lists for a queue entry. An empty overview or
// poster is left out, not inserted blank, so the presence of the key tells whether there is a
// value.
QVariantMap streamDescription(const StreamResolutionResult &result, const AggregatedItem &entry, const QString &poster)
{
    QVariantMap description;
    description.insert(QStringLiteral("streamUrl"), result.streamUrl);
    description.insert(QStringLiteral("contentType"), castContentTypeFor(result));
    description.insert(QStringLiteral("title"), entry.name());
    if (const std::optional<QString> overview = entry.overview(); overview && !overview->isEmpty())
        description.insert(QStringLiteral("subtitle"), *overview);
    if (!poster.isEmpty())
        description.insert(QStringLiteral("posterUrl"), poster);
    return description;
}

} // namespace

// The HLS test comes before the container, so a transcode that reports "webm" still gets the
// playlist type.
QString castContentTypeFor(const StreamResolutionResult &result)
{
    if (result.playMethod == StreamPlayMethod::transcode || result.streamUrl.contains(QLatin1String(".m3u8")))
        return QStringLiteral("application/x-mpegURL");
    // The container may be a comma-separated list, of which only the first name counts: "WebM,mkv"
    // gives video/webm, "mkv,webm" gives video/mp4. A missing container also gives video/mp4,
    // because splitting an empty string yields one empty part.
    const QString first = result.container.value_or(QString()).split(',').value(0).trimmed().toLower();
    return first == u"webm" ? QStringLiteral("video/webm") : QStringLiteral("video/mp4");
}

// loadAirPlay takes a bare url, so the credential has to travel in the query. With key "api_key"
// and token "a+b", "v.mp4?x=1" becomes "v.mp4?x=1&api_key=a%2Bb"; unencoded, the plus could be
// read as a space.
QString airPlayUrlWithCredential(QString url, const std::optional<QString> &token, const QString &tokenQueryKey)
{
    // Lowercased for the search only; the url keeps its case. One that already carries either
    // spelling of the key gets no second credential.
    const QString lower = url.toLower();
    if (token && !token->isEmpty() && !lower.contains(QLatin1String("api_key=")) && !lower.contains(QLatin1String("apikey="))) {
        url += url.contains('?') ? QStringLiteral("&") : QStringLiteral("?");
        url += tokenQueryKey + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(*token));
    }
    // A url ending in a bare "?" takes the "&" branch above: "v" with "?" becomes "v?&api_key=t",
    // which this turns into "v?api_key=t".
    const qsizetype joined = url.indexOf(QLatin1String("?&"));
    if (joined >= 0)
        url.replace(joined, 2, QStringLiteral("?"));
    return url;
}

// Prefers the client of the item's own server and asks the factory's clientOfItem when that server
// has none. It never returns null: without a factory or a client it throws, so callers use the
// result unchecked.
std::shared_ptr<MediaServerClient> NativeProviderBase::clientFor(const AggregatedItem &item) const
{
    std::shared_ptr<MediaServerClient> client = m_c.clients ? m_c.clients->getClientIfExists(item.serverId()) : nullptr;
    if (!client && m_c.clients)
        client = m_c.clients->clientOfItem(QString());
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// The warning flag follows the presence of an error, even an empty one. Without a sink the line is
// dropped.
void NativeProviderBase::diag(const QString &message, const std::optional<QString> &error) const
{
    if (m_c.diagnostics)
        m_c.diagnostics(QStringLiteral("[Cast] ") + message, error.has_value(), error);
}

// Runs at the top of each transport method, before the channel is touched. Those are coroutines,
// so the exception is kept in the task and surfaces when the caller awaits it.
void NativeProviderBase::checkKind(CastTargetKind kind, const char *message) const
{
    if (!supportedKinds().contains(kind))
        throw UnsupportedOperationError(message);
}

// ---- Transport through one channel

template <class Channel>
NativeTransportProvider<Channel>::NativeTransportProvider(NativeCastCollaborators c, std::shared_ptr<Channel> channel,
                                                          NativeTransportCalls<Channel> calls)
    : NativeProviderBase(std::move(c)), m_channel(std::move(channel)), m_calls(calls)
{
}

// The table holds pointers to virtual channel methods, so a platform's override is what runs.
template <class Channel>
QCoro::Task<void> NativeTransportProvider<Channel>::play(CastTargetKind kind)
{
    checkKind(kind, m_calls.unsupportedKind);
    co_await channelCall(m_calls.resume);
}
template <class Channel>
QCoro::Task<void> NativeTransportProvider<Channel>::pause(CastTargetKind kind)
{
    checkKind(kind, m_calls.unsupportedKind);
    co_await channelCall(m_calls.pause);
}
template <class Channel>
QCoro::Task<void> NativeTransportProvider<Channel>::stop(CastTargetKind kind)
{
    checkKind(kind, m_calls.unsupportedKind);
    co_await channelCall(m_calls.stop);
}
template <class Channel>
QCoro::Task<void> NativeTransportProvider<Channel>::seek(CastTargetKind kind, qint64 positionTicks)
{
    checkKind(kind, m_calls.unsupportedKind);
    co_await channelCall(m_calls.seek, positionTicks);
}
template <class Channel>
QCoro::Task<std::optional<double>> NativeTransportProvider<Channel>::getVolume(CastTargetKind kind)
{
    checkKind(kind, m_calls.unsupportedKind);
    // The AirPlay provider lists no volume calls, which leaves both pointers null; its volume then
    // reads as none.
    if (!m_calls.volume)
        co_return std::nullopt;
    co_return co_await channelCall(m_calls.volume);
}
template <class Channel>
QCoro::Task<void> NativeTransportProvider<Channel>::setVolume(CastTargetKind kind, double volume)
{
    checkKind(kind, m_calls.unsupportedKind);
    // Without a volume call the request completes and changes nothing, though a wrong kind has
    // already failed above.
    if (m_calls.setVolume)
        co_await channelCall(m_calls.setVolume, volume);
}

// Used by DLNA and AirPlay. Client and arguments come by value so that the coroutine frame owns
// them while the resolver is awaited; references could dangle once the caller has moved on.
template <class Channel>
QCoro::Task<StreamResolutionResult> NativeTransportProvider<Channel>::resolveFor(
    std::shared_ptr<MediaServerClient> client, CastPlayArguments arguments, nlohmann::json profile)
{
    // Presence counts here, not the value: a subtitle index of -1 is explicit too and rules out
    // direct play and direct stream.
    const bool explicitTracks = arguments.audioStreamIndex.has_value() || arguments.subtitleStreamIndex.has_value();
    const StreamRequest request = receiverRequest(std::move(profile), arguments, explicitTracks);
    co_return co_await m_c.resolverFor(client)->resolve(entryOf(arguments.item), request);
}

// The template's bodies live in this source file, so other sources can link only against the
// instantiations made here. A further channel type needs its own line.
template class NativeTransportProvider<NativeCastChannel>;
template class NativeTransportProvider<NativeDlnaChannel>;
template class NativeTransportProvider<NativeAirPlayChannel>;

// ---- Google Cast

GoogleCastProvider::GoogleCastProvider(NativeCastCollaborators c, std::shared_ptr<NativeCastChannel> channel)
    : NativeTransportProvider(std::move(c), std::move(channel),
                              {"Unsupported cast kind for GoogleCastProvider.", &NativeCastChannel::resumeGoogleCast,
                               &NativeCastChannel::pauseGoogleCast, &NativeCastChannel::stopGoogleCast,
                               &NativeCastChannel::seekGoogleCast, &NativeCastChannel::getGoogleCastVolume,
                               &NativeCastChannel::setGoogleCastVolume})
{
}

// Makes up to two attempts: with explicit tracks the first forbids direct play and direct stream,
// and if it fails the second allows both.
QCoro::Task<StreamResolutionResult> GoogleCastProvider::resolveForItem(std::shared_ptr<MediaServerClient> client,
                                                                       AggregatedItem item,
                                                                       std::optional<QString> mediaSourceId,
                                                                       std::optional<int> audioIndex,
                                                                       std::optional<int> subtitleIndex)
{
    // Subtitles off (-1) does not count as explicit: no audio index with subtitle -1 leaves direct
    // play on, while subtitle 2 or any audio index turns it off.
    const bool explicitTracks = audioIndex.has_value() || (subtitleIndex && *subtitleIndex >= 0);
    const std::shared_ptr<MediaStreamResolver> resolver = m_c.resolverFor(client);
    StreamRequest request;
    request.deviceProfile = nlohmann::json(chromecastDeviceProfile(m_c.maxBitrateMbps ? m_c.maxBitrateMbps() : std::nullopt));
    request.enableDirectPlay = !explicitTracks;
    request.enableDirectStream = !explicitTracks;
    request.mediaSourceId = mediaSourceId;
    request.audioStreamIndex = audioIndex;
    request.subtitleStreamIndex = subtitleIndex;
    // co_await is not allowed inside a catch handler, so the exception is parked here and the
    // retry runs after the handler has ended.
    std::exception_ptr failure;
    try {
        StreamResolutionResult result = co_await resolver->resolve(entryOf(item), request);
        diag(QStringLiteral("resolved %1: %2, container=%3, explicitTracks=%4")
                 .arg(item.id(), streamPlayMethodName(result.playMethod), containerText(result),
                      explicitTracks ? QStringLiteral("true") : QStringLiteral("false")));
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    // Without explicit tracks the first request already allowed both direct modes, so a retry
    // would only repeat it.
    if (!explicitTracks) {
        diag(QStringLiteral("resolve failed for ") + item.id(), failureReason(failure));
        std::rethrow_exception(failure);
    }
    diag(QStringLiteral("constrained resolve failed for %1, retrying open").arg(item.id()), failureReason(failure));
    // Source, profile and track indexes stay the same. A failure of this second attempt is not
    // caught and goes to the caller.
    request.enableDirectPlay = true;
    request.enableDirectStream = true;
    StreamResolutionResult result = co_await resolver->resolve(entryOf(item), request);
    diag(QStringLiteral("open retry for %1: %2, container=%3")
             .arg(item.id(), streamPlayMethodName(result.playMethod), containerText(result)));
    co_return result;
}

// Resolves everything before the channel is called, so a receiver is not asked to load until each
// queue entry has a url.
QCoro::Task<void> GoogleCastProvider::playToTarget(CastTarget target, CastPlayArguments arguments)
{
    const std::shared_ptr<MediaServerClient> client = clientFor(arguments.item);
    const AggregatedItem item = arguments.item;
    const StreamResolutionResult first = co_await resolveForItem(client, item, arguments.mediaSourceId,
                                                                 arguments.audioStreamIndex, arguments.subtitleStreamIndex);
    // A missing or empty queue becomes a list of just the item, so the loop below has at least one
    // entry.
    const QList<AggregatedItem> entries =
        arguments.queueItems && !arguments.queueItems->isEmpty() ? *arguments.queueItems : QList<AggregatedItem>{item};
    QList<QVariantMap> queue;
    for (const AggregatedItem &entry : entries) {
        // Reuses the first result, which carries the chosen tracks and source; resolving again
        // here would lose them and repeat the work. A repeated entry with the same id shares it
        // too.
        if (entry.id() == item.id()) {
            queue.append(streamDescription(first, entry, posterFor(*client, entry)));
            continue;
        }
        // The chosen source and track indexes belong to the cast item, so other entries are
        // resolved without any. They are awaited one after another, and one failure ends the whole
        // cast.
        const StreamResolutionResult resolved =
            co_await resolveForItem(client, entry, std::nullopt, std::nullopt, std::nullopt);
        queue.append(streamDescription(resolved, entry, posterFor(*client, entry)));
    }
    diag(QStringLiteral("loading on %1: %2, queue=%3, url=%4")
             .arg(target.id, castContentTypeFor(first), QString::number(queue.size()), first.streamUrl));
    NativeCastChannel::Session session;
    session.targetId = target.id;
    session.streamUrl = first.streamUrl;
    session.contentType = castContentTypeFor(first);
    session.title = item.name();
    session.subtitle = item.overview().value_or(QString());
    session.posterUrl = posterFor(*client, item);
    session.startPositionTicks = arguments.startPositionTicks.value_or(0);
    // A single entry adds nothing to the session's own fields, so the queue stays unset; for [A,
    // B] both are sent, A included.
    if (queue.size() > 1)
        session.queue = queue;
    // The failure is logged and rethrown unchanged, so the caller still learns that the cast did
    // not start.
    try {
        co_await m_channel->startGoogleCastSession(session);
    } catch (...) {
        diag(QStringLiteral("native cast load failed"), failureReason());
        throw;
    }
}

// ---- DLNA

DlnaProvider::DlnaProvider(NativeCastCollaborators c, std::shared_ptr<NativeDlnaChannel> channel)
    : NativeTransportProvider(std::move(c), std::move(channel),
                              {"Unsupported cast kind for DlnaProvider.", &NativeDlnaChannel::resumeDlna,
                               &NativeDlnaChannel::pauseDlna, &NativeDlnaChannel::stopDlna, &NativeDlnaChannel::seekDlna,
                               &NativeDlnaChannel::getDlnaVolume, &NativeDlnaChannel::setDlnaVolume})
{
}

// Casts the one item; queueItems is not read. Without a profile function the stream is resolved
// against an empty JSON object.
QCoro::Task<void> DlnaProvider::playToTarget(CastTarget target, CastPlayArguments arguments)
{
    const std::shared_ptr<MediaServerClient> client = clientFor(arguments.item);
    const StreamResolutionResult result =
        co_await resolveFor(client, arguments, m_c.generalProfile ? m_c.generalProfile() : nlohmann::json::object());
    // The order is url, target id, title. All three are strings, so the compiler would not notice
    // a swap, and loadAirPlay puts the title before the url.
    co_await m_channel->playToDlnaDevice(arguments.startPositionTicks.value_or(0), result.streamUrl, target.id,
                                         arguments.item.name());
}

// ---- AirPlay

AirPlayProvider::AirPlayProvider(NativeCastCollaborators c, std::shared_ptr<NativeCastChannel> castChannel,
                                 std::shared_ptr<NativeAirPlayChannel> channel)
    : NativeTransportProvider(std::move(c), std::move(channel),
                              {"Unsupported cast kind for AirPlayProvider.", &NativeAirPlayChannel::resumeAirPlay,
                               &NativeAirPlayChannel::pauseAirPlay, &NativeAirPlayChannel::stopAirPlay,
                               &NativeAirPlayChannel::seekAirPlay}),
      m_castChannel(std::move(castChannel))
{
}

// The target is ignored because the user picks the route in the system picker.
QCoro::Task<void> AirPlayProvider::playToTarget(CastTarget, CastPlayArguments arguments)
{
    const bool picked = co_await m_castChannel->showAirPlayRoutePicker();
    // Stops before any client lookup or resolution. The base channel always answers false, so only
    // a channel that overrides the picker gets past this point.
    if (!picked)
        throw DescribedError(currentAppLocalizations().airPlayRoutePickerUnavailable());
    const std::shared_ptr<MediaServerClient> client = clientFor(arguments.item);
    const StreamResolutionResult result = co_await resolveFor(client, arguments, nlohmann::json(airPlayDeviceProfile()));
    const QString url =
        airPlayUrlWithCredential(result.streamUrl, client->accessToken(), client->capabilities().tokenQueryKey);
    co_await m_channel->loadAirPlay(arguments.startPositionTicks.value_or(0), arguments.item.name(), url);
    // Reached only when the load succeeded, since an exception from loadAirPlay leaves the method
    // first.
    co_await m_castChannel->afterAirPlayLoad();
}

} // namespace tarvo
