/*
 * Finds one playable trailer for an item by trying the server's own trailers first and then the
 * remote links in order, ending at the first that gives a URL. The public call only starts a free
 * coroutine, which gets a weak reference to the collaborators. Between waits the coroutine locks
 * that reference, copies out the shared pointers it needs and lets go again, so destroying the
 * sources ends a running search with no result. Failures of one source are logged and the search
 * goes on with the next.
 */
#include "playback/services/media_bar_trailer_sources.h"

#include "data/catalogue/trailer_helpers.h"
#include "data/models/item_records.h"
#include "playback/services/youtube_stream_resolver.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"

#include <async_support/clock.h>
#include <async_support/time_limit.h>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>
#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>
#include <server_core/server_transport.h>

#include <QLoggingCategory>
#include <QUrl>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcMediaBarTrailer, "tarvotv.mediabar.trailer")

struct MediaBarTrailerSources::Parts {
    // Filled once in the constructor and then reached through pointers to const, so running
    // searches share it without changing it.
    MediaBarTrailerSourcesCollaborators c;
};

namespace {

using PartsPtr = std::shared_ptr<const MediaBarTrailerSources::Parts>;
// The sources and what their collaborators read (the user's settings among
// them) may be gone when a wait ends, the application shut down meanwhile:
// the flows hold them only between two waits and stop once they are gone.
using PartsRef = std::weak_ptr<const MediaBarTrailerSources::Parts>;

// Picks one of the item's local trailers and resolves it to a stream. An exception from the server
// or the resolver is not caught here; findTrailer catches it and turns to the remote links.
QCoro::Task<std::optional<TrailerCandidate>> localTrailer(PartsRef owner, std::shared_ptr<MediaServerClient> client,
                                                          QString itemId, QString serverId)
{
    const AggregatedItemList trailers = co_await fetchLocalTrailers(*client, itemId, serverId);
    // Locked only after the wait: a strong reference taken earlier would keep the collaborators
    // alive while the server answers.
    PartsPtr parts = owner.lock();
    if (!parts)
        co_return std::nullopt;
    // Without a language callback the choice is made with an empty language.
    const QString language = parts->c.preferredAudioLanguage ? parts->c.preferredAudioLanguage().trimmed() : QString();
    const std::optional<AggregatedItem> chosen =
        preferredTrailer(QList<AggregatedItem>(trailers.begin(), trailers.end()), language);
    if (!chosen)
        co_return std::nullopt;
    const std::shared_ptr<MediaStreamResolver> resolver = parts->c.resolverFor ? parts->c.resolverFor(client) : nullptr;
    if (!resolver)
        co_return std::nullopt;
    StreamRequest request;
    request.deviceProfile = parts->c.deviceProfile ? parts->c.deviceProfile() : nlohmann::json::object();
    request.enableDirectPlay = true;
    request.enableDirectStream = true;
    request.enableTranscoding = true;
    // Let go before the next wait. From here on only the resolver, the client and the request are
    // used, which this coroutine holds itself.
    parts.reset();
    const StreamResolutionResult result =
        co_await resolver->resolve(QueueEntry::item(chosen->id(), chosen->serverId(), chosen->sharedRawData()), request);
    // The collaborators may have gone during the wait, in which case even a good stream is
    // dropped.
    if (owner.expired() || result.streamUrl.isEmpty())
        co_return std::nullopt;
    TrailerCandidate candidate;
    candidate.url = result.streamUrl;
    // The server's credentials go to the server's own origin only.
    if (isSameOrigin(QUrl(result.streamUrl), QUrl(client->baseUrl())))
        candidate.headers = result.headers;
    co_return candidate;
}

// The parameters are taken by value because the coroutine uses them after its waits, when the
// caller's own may no longer exist.
QCoro::Task<std::optional<TrailerCandidate>> findTrailer(PartsRef owner, QString itemId, QString serverId,
                                                         RemoteTrailerLinkList remote)
{
    PartsPtr parts = owner.lock();
    if (!parts)
        co_return std::nullopt;
    // Without a client both the local search and the item lookup are skipped, but links passed in
    // by the caller are still tried.
    const std::shared_ptr<MediaServerClient> client = parts->c.clientFor ? parts->c.clientFor(serverId) : nullptr;
    const std::shared_ptr<Clock> clock = parts->c.clock;
    const std::shared_ptr<YouTubeStreamResolver> videoSite = parts->c.videoSite;
    parts.reset();
    std::optional<TrailerCandidate> local;
    if (client) {
        try {
            // The limit spans the whole local search, listing and resolving together, not each
            // request in it.
            local = co_await withinTimeLimit(clock, MediaBarTrailerSources::kResolveLimit,
                                             localTrailer(owner, client, itemId, serverId), "local trailer resolution");
        } catch (const std::exception &) {
            qCWarning(lcMediaBarTrailer).noquote() << "Local trailer resolution failed for" << itemId << failureReason();
        }
    }
    // The slide came without links: the item's own, also when a local trailer was found.
    if (remote.empty() && client) {
        try {
            // Failing to fetch the item leaves the list empty, so the loop below ends without a
            // trailer unless a local one was found.
            const nlohmann::json item = co_await client->itemsApi().getItem(itemId);
            remote = itemrecords::remoteTrailerLinks(jsonread::find(item, "RemoteTrailers"));
        } catch (const std::exception &) {
            qCDebug(lcMediaBarTrailer).noquote() << "no remote trailers for" << itemId << failureReason();
        }
    }
    if (local)
        co_return local;
    // For an empty link, a video-site link that fails and a plain file link, the first two are
    // passed over and the third is returned.
    for (const RemoteTrailerLink &link : remote) {
        if (owner.expired())
            co_return std::nullopt;
        const QString &url = link.url;
        if (url.isEmpty())
            continue;
        const std::optional<QString> videoId = YouTubeStreamResolver::extractVideoId(url);
        if (!videoId) {
            // Returned without contacting its host and without headers, so later links are not
            // tried even if this one turns out not to play.
            TrailerCandidate direct;
            direct.url = url;
            co_return direct;
        }
        std::optional<YouTubeStream> stream;
        try {
            // Each link gets its own limit: three video-site links that all hang can take about 30
            // s together.
            stream = co_await withinTimeLimit(clock, MediaBarTrailerSources::kResolveLimit,
                                              videoSite->resolveFromUrl(url), "video-site resolution");
        } catch (const std::exception &error) {
            qCDebug(lcMediaBarTrailer) << "a video-site link did not resolve:" << error.what();
        }
        if (!stream || stream->url.isEmpty())
            continue;
        TrailerCandidate site;
        site.url = stream->url;
        site.audioLanguage = stream->audioLanguage.value_or(QString());
        site.videoId = *videoId;
        // The player has to send these headers with the request, so they travel with the URL in
        // the candidate.
        site.headers = {{QStringLiteral("User-Agent"), MediaBarTrailerSources::videoSiteUserAgent()},
                        {QStringLiteral("Referer"), MediaBarTrailerSources::videoSiteReferrer()}};
        co_return site;
    }
    co_return std::nullopt;
}

} // namespace

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QString &MediaBarTrailerSources::videoSiteUserAgent()
{
    static const QString agent =
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:140.0) Gecko/20100101 Firefox/140.0");
    return agent;
}

const QString &MediaBarTrailerSources::videoSiteReferrer()
{
    static const QString referrer = QStringLiteral("https://www.youtube.com/");
    return referrer;
}

MediaBarTrailerSources::MediaBarTrailerSources(MediaBarTrailerSourcesCollaborators collaborators)
{
    // Checked here because the search uses the resolver without a test of its own; the other
    // callbacks may be empty and are tested where they are called.
    if (!collaborators.videoSite)
        throw std::invalid_argument("MediaBarTrailerSources needs the video-site resolver");
    if (!collaborators.clock)
        collaborators.clock = Clock::system();
    auto parts = std::make_shared<Parts>();
    parts->c = std::move(collaborators);
    m_parts = std::move(parts);
}

QCoro::Task<std::optional<TrailerCandidate>> MediaBarTrailerSources::find(QString itemId, QString serverId,
                                                                          RemoteTrailerLinkList remoteTrailers) const
{
    // Not a coroutine itself: m_parts is turned into a weak reference right here, and the running
    // search never touches this object.
    return findTrailer(m_parts, std::move(itemId), std::move(serverId), std::move(remoteTrailers));
}

} // namespace tarvo
