/*
 * Asks a media server how an item can be played, turns the answer into a stream address with
 * headers and track data, and reports start, progress and stop of that stream back to the server.
 * The plugin gives one shared client to the resolver and the player service it creates. The
 * resolver's result is the link between them: the reports take the media source and play session
 * ids from it. Each coroutine first copies the client pointer into a local, so the client stays
 * alive while a request is pending.
 */
#include "playback_core/server_playback.h"

#include "server_core/api/playback_api.h"
#include "server_core/authorization.h"
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"
#include "server_core/models/playback_info.h"
#include "server_core/secret_masking.h"

#include <QLoggingCategory>
#include <QUrl>

namespace tarvo {

Q_LOGGING_CATEGORY(lcStreams, "tarvotv.playback.streams")

namespace {

PlayMethod toReportMethod(StreamPlayMethod method)
{
    switch (method) {
    case StreamPlayMethod::directPlay: return PlayMethod::directPlay;
    case StreamPlayMethod::directStream: return PlayMethod::directStream;
    case StreamPlayMethod::transcode: return PlayMethod::transcode;
    }
    // Reached by a value that none of the cases names.
    return PlayMethod::transcode;
}

QString errorCodeText(PlaybackErrorCode code)
{
    switch (code) {
    case PlaybackErrorCode::noCompatibleStream: return QStringLiteral("NoCompatibleStream");
    case PlaybackErrorCode::notAllowed: return QStringLiteral("NotAllowed");
    case PlaybackErrorCode::rateLimitExceeded: return QStringLiteral("RateLimitExceeded");
    case PlaybackErrorCode::unknown: break;
    }
    return QStringLiteral("Unknown");
}

// A server-relative address under the client's base, without any token.
QString serverAddress(const QString &base, const QString &relative)
{
    // An address that is already absolute keeps its own host, which may differ from the server's;
    // resolve() checks for that before it adds credentials.
    if (relative.startsWith(QLatin1String("http://")) || relative.startsWith(QLatin1String("https://")))
        return stripSecretsFromUrl(relative);
    // Slashes at the end of the base are dropped and one is put in front of the relative part if
    // it has none: "media//" and "videos/1" join to "media/videos/1".
    QString b = base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return stripSecretsFromUrl(b + (relative.startsWith(QLatin1Char('/')) ? relative : QLatin1Char('/') + relative));
}

// Lets an address that spells out its scheme's usual port match one that leaves it out: https with
// 443 and https with no port are one origin in sameOrigin().
int defaultPort(const QUrl &url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80; }

// Same scheme, host and port (the default port of the scheme when none is given).
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // The host check matters because two addresses without a host would otherwise compare as
    // equal, and a match here decides whether credentials are sent.
    return a.isValid() && b.isValid() && !a.host().isEmpty()
           && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Picks the subtitle streams the server delivers as separate files; one without a delivery address
// is skipped, as there is nothing to load.
QList<ExternalSubtitle> externalSubtitles(const MediaStreamList &streams, const QString &base)
{
    QList<ExternalSubtitle> out;
    for (const MediaStream &s : streams) {
        if (!s.hasType(QLatin1String("subtitle")) || s.deliveryMethod != QLatin1String("External") || s.deliveryUrl.isEmpty())
            continue;
        ExternalSubtitle sub;
        sub.url = serverAddress(base, s.deliveryUrl);
        sub.title = s.displayTitle;
        sub.language = s.language;
        sub.codec = s.codec;
        sub.isDefault = s.isDefault;
        sub.isForced = s.isForced;
        // A missing or negative index becomes -1, so 0 stays a real stream index.
        sub.index = s.index && *s.index >= 0 ? *s.index : -1;
        out.append(sub);
    }
    return out;
}

} // namespace

ServerStreamResolver::ServerStreamResolver(std::shared_ptr<MediaServerClient> client, ServerPlaybackKind kind,
                                           PlaybackInfoBodyBuilder bodyBuilder)
    : m_client(std::move(client)), m_kind(std::move(kind)), m_bodyBuilder(std::move(bodyBuilder))
{
}

// Gets the playback info, picks a media source, chooses the play method and fills the result from
// that source. It throws StreamUnavailableError when the item has no id, the server answers with
// an error code, no source is offered or no allowed method fits. Failures of the request itself
// pass through to the caller unchanged.
QCoro::Task<StreamResolutionResult> ServerStreamResolver::resolve(QueueEntry item, StreamRequest request)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString itemId = extractItemId(item);
    if (itemId.isEmpty())
        throw StreamUnavailableError("the item has no id");
    const nlohmann::ordered_json body = m_bodyBuilder(request);
    const nlohmann::json answer = co_await client->playbackApi().getPlaybackInfo(
        itemId, body, client->userId(), request.startTimeTicks, m_kind.waitForMediaProbe);
    const PlaybackInfoResult info = PlaybackInfoResult::fromJson(answer);
    // Checked before the sources, so that a refusal with an empty source list carries the server's
    // reason and not NoMediaSources.
    if (info.errorCode) {
        const QString code = errorCodeText(*info.errorCode);
        throw StreamUnavailableError("the server refused playback: " + code.toStdString(), code);
    }
    if (info.mediaSources.empty())
        throw StreamUnavailableError("the server offered no media source", QStringLiteral("NoMediaSources"));

    // The first source is the fallback, and the check above makes sure there is one. A requested
    // id that the server does not list raises no error: the first source is then played.
    const PlaybackMediaSource *source = &info.mediaSources.front();
    if (request.mediaSourceId) {
        for (const PlaybackMediaSource &s : info.mediaSources)
            if (s.id == *request.mediaSourceId)
                source = &s;
    }

    const QString base = client->baseUrl();
    StreamResolutionResult r;
    r.mediaSourceId = source->id;
    r.playSessionId = info.playSessionId;
    r.liveStreamId = source->liveStreamId;
    // Tried in order: direct play, direct stream, transcoding. Each needs both the request's
    // permission and the source's offer. With direct play switched off in the request and a source
    // that supports both direct ways, the result is a direct stream; with both switched off, only
    // a transcoding address that is not empty is left.
    if (request.enableDirectPlay && source->supportsDirectPlay) {
        r.playMethod = StreamPlayMethod::directPlay;
        r.streamUrl = client->playbackApi().getStreamUrl(itemId, source->id, source->liveStreamId);
    } else if (request.enableDirectStream && source->supportsDirectStream) {
        r.playMethod = StreamPlayMethod::directStream;
        // The address named by the server wins; without one, the same address is built as for
        // direct play.
        r.streamUrl = source->directStreamUrl ? serverAddress(base, *source->directStreamUrl)
                                              : client->playbackApi().getStreamUrl(itemId, source->id, source->liveStreamId);
    } else if (request.enableTranscoding && source->transcodingUrl && !source->transcodingUrl->isEmpty()) {
        r.playMethod = StreamPlayMethod::transcode;
        r.streamUrl = serverAddress(base, *source->transcodingUrl);
    } else {
        throw StreamUnavailableError("no allowed way to play the media source", QStringLiteral("NoCompatibleStream"));
    }
    // The credentials go only to the signed-in server's own origin: a stream
    // address the server names on another host gets none.
    if (sameOrigin(QUrl(r.streamUrl), QUrl(base)))
        r.headers.insert(QStringLiteral("Authorization"),
                         buildServerAuthorizationHeader(client->deviceInfo(), m_kind.authScheme, client->accessToken()));
    else
        qCWarning(lcStreams) << "the stream is on another origin than the server: it is requested without credentials";
    r.container = source->container;
    r.mediaStreams = source->mediaStreams;
    r.transcodingReasons = source->transcodingReasons;
    r.defaultAudioStreamIndex = source->defaultAudioStreamIndex;
    r.defaultSubtitleStreamIndex = source->defaultSubtitleStreamIndex;
    // Works on the result's own streams and address, so both have to be filled in before this and
    // the two steps below.
    r.mediaType = detectMediaType(r.mediaStreams, r.streamUrl);
    r.normalizationGainDb = extractNormalizationGainDb(r.mediaStreams);
    r.externalSubtitles = externalSubtitles(r.mediaStreams, base);
    // Masked for the log, because an address from getStreamUrl does not pass through the stripping
    // in serverAddress().
    qCDebug(lcStreams) << "resolved" << itemId << streamPlayMethodName(r.playMethod) << maskSecretsInUrl(r.streamUrl);
    co_return r;
}

ServerPlaybackPlugin::ServerPlaybackPlugin(std::shared_ptr<MediaServerClient> client, ServerPlaybackKind kind,
                                           PlaybackInfoBodyBuilder bodyBuilder)
    : m_client(std::move(client)), m_kind(std::move(kind)), m_bodyBuilder(std::move(bodyBuilder))
{
}

// Each call makes a new resolver that shares the client but has its own copies of the kind and the
// body builder.
std::shared_ptr<MediaStreamResolver> ServerPlaybackPlugin::createStreamResolver() const
{
    return std::make_shared<ServerStreamResolver>(m_client, m_kind, m_bodyBuilder);
}

std::shared_ptr<PlayerService> ServerPlaybackPlugin::createPlaySessionService() const
{
    return std::make_shared<ServerPlayerService>(m_client);
}

ServerPlayerService::ServerPlayerService(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}

// The item and result come by value, so they last across the wait for the server. The start
// position is already in ticks, whereas progress and stop get milliseconds and convert them.
QCoro::Task<void> ServerPlayerService::onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                                       std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                                       std::optional<int> subtitleStreamIndex)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    PlaybackStartReport report;
    report.itemId = item.id();
    report.mediaSourceId = result.mediaSourceId;
    report.playSessionId = result.playSessionId;
    report.audioStreamIndex = audioStreamIndex;
    report.subtitleStreamIndex = subtitleStreamIndex;
    report.playMethod = toReportMethod(result.playMethod);
    report.positionTicks = startTicks;
    co_await client->playbackApi().reportPlaybackStart(report.toJson());
}

QCoro::Task<void> ServerPlayerService::onPlaybackProgress(QueueEntry item, StreamResolutionResult result,
                                                          ProgressState state)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    PlaybackProgressReport report;
    report.itemId = item.id();
    report.mediaSourceId = result.mediaSourceId;
    report.playSessionId = result.playSessionId;
    // The track choice comes from the state given with each call, not from the resolution, so a
    // change of track shows in the next report.
    report.audioStreamIndex = state.audioStreamIndex;
    report.subtitleStreamIndex = state.subtitleStreamIndex;
    report.positionTicks = state.positionMs * kTicksPerMs;
    report.isPaused = state.isPaused;
    report.isMuted = state.isMuted;
    report.volumeLevel = state.volume;
    co_await client->playbackApi().reportPlaybackProgress(report.toJson());
}

// Releases the live stream first, when asked to and when there is one, and then reports the stop.
// The release comes before the audiobook exit, so it does not depend on the kind of item.
QCoro::Task<void> ServerPlayerService::onPlaybackStop(QueueEntry item, StreamResolutionResult result,
                                                      qint64 positionMs, bool releaseLiveStream)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (releaseLiveStream && result.liveStreamId) {
        // A failed release is only logged: left to escape, it would keep the stop report below
        // from being sent.
        try {
            co_await client->playbackApi().closeLiveStream(*result.liveStreamId);
        } catch (const std::exception &error) {
            qCDebug(lcStreams) << "closing the live stream failed:" << error.what();
        }
    }
    // Audiobooks keep their place through their own resume service.
    if (item.isAudiobook())
        co_return;
    PlaybackStopReport report;
    report.itemId = item.id();
    report.mediaSourceId = result.mediaSourceId;
    report.playSessionId = result.playSessionId;
    report.positionTicks = positionMs * kTicksPerMs;
    co_await client->playbackApi().reportPlaybackStopped(report.toJson());
}

QCoro::Task<void> ServerPlayerService::stopTranscoding(StreamResolutionResult result)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    // Without a play session id an empty one is passed, and the request still goes out.
    co_await client->playbackApi().stopActiveEncodings(client->deviceInfo().deviceId, result.playSessionId.value_or(QString()));
}

// Here a failure reaches the caller, unlike the release inside onPlaybackStop.
QCoro::Task<void> ServerPlayerService::closeLiveStream(QString liveStreamId)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    co_await client->playbackApi().closeLiveStream(liveStreamId);
}

} // namespace tarvo
