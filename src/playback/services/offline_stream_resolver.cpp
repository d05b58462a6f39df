/*
 * Plays a downloaded copy in place of the server's stream where there is one, and reports such
 * plays so that a missing server does not disturb them. The offline resolver turns a completed
 * download's row into a path, streams and sidecar subtitles; the local-first resolver asks it
 * before the server's resolver and marks what it finds as a local file. The reporter goes by that
 * mark: it stores the position in the database, then tells the server if it may, and only logs a
 * failure to do so. The functions at the end build the callbacks these classes take from the
 * connectivity service.
 */
#include "playback/services/offline_stream_resolver.h"

#include "data/downloads/download_roots.h"
#include "data/offline/connectivity_aware_client.h"
#include "data/services/connectivity_service.h"
#include "data/repositories/offline_repository.h"
#include "data/tracks/subtitle_track_choice.h"
#include "playback/profile/hdr_support.h"

#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/server_log.h"

#include <QLoggingCategory>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcOfflineStreams, "tarvotv.playback.offline")


namespace {

// All that is needed from the disk, gathered in one visit on a worker and handed back by value.
struct LocalFiles {
    bool exists = false;
    // The download folder the file lies in.
    std::optional<QString> root;
    // Sidecar by stream index; a later listing wins.
    QHash<int, QString> sidecars;
};

// Blocking, so it is run on a worker. For film.mkv the sidecar prefix is film_sub_:
// film_sub_3.en.srt is filed under 3, as the text up to the first dot is the index, while
// film_sub_x.srt is passed over because x is no number.
LocalFiles lookAt(const QString &path)
{
    LocalFiles out;
    const QFileInfo file(path);
    out.exists = file.isFile();
    if (!out.exists)
        return out;
    out.root = downloadRootOf(path);
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with its only dot in front, is its own base; otherwise the last
    // suffix is cut off.
    const QString base = dot <= 0 ? name : name.left(dot);
    const QString prefix = base + QStringLiteral("_sub_");
    const QDir folder = file.absoluteDir();
    // Sorted by name, so that the winner among sidecars with one index does not depend on the
    // order of the directory: film_sub_3.ass is replaced by film_sub_3.srt.
    for (const QFileInfo &each : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString candidate = each.fileName();
        if (!candidate.startsWith(prefix))
            continue;
        const QString rest = candidate.mid(prefix.size());
        bool ok = false;
        const int index = rest.section(QLatin1Char('.'), 0, 0).toInt(&ok);
        if (ok)
            out.sidecars.insert(index, each.absoluteFilePath());
    }
    return out;
}

} // namespace

OfflineStreamResolver::OfflineStreamResolver(std::shared_ptr<OfflineRepository> repository,
                                             std::shared_ptr<KnownDownloadRoots> roots)
    : m_repository(std::move(repository)), m_roots(std::move(roots))
{
    // Only the repository is required. Without the known roots, a folder that was found is simply
    // not remembered.
    if (!m_repository)
        throw std::invalid_argument("the offline stream resolver needs the offline repository");
}

QCoro::Task<std::optional<OfflineStreamResult>> OfflineStreamResolver::resolve(QString itemId)
{
    // Copied into the coroutine, which may resume after the resolver itself has been destroyed.
    const std::shared_ptr<OfflineRepository> repository = m_repository;
    const std::shared_ptr<KnownDownloadRoots> roots = m_roots;
    const std::optional<DownloadedItem> row = co_await repository->getItem(itemId);
    if (!row || row->downloadStatus != OfflineRepository::kCompleted || !row->localFilePath
        || row->localFilePath->isEmpty())
        co_return std::nullopt;
    const QString path = *row->localFilePath;
    // Looked up on a pool thread, since a slow disk or network folder would hold up the calling
    // thread. The path is captured by copy for the same reason: the worker shares nothing with
    // this coroutine.
    QFuture<LocalFiles> looking = QtConcurrent::run([path] { return lookAt(path); });
    const LocalFiles files = co_await looking;
    if (!files.exists) {
        // A missing file is recorded in the row with an error text and is not just answered with
        // nothing, so the database no longer shows the download without a sign of the loss.
        const std::optional<double> keep;
        const std::optional<QString> error = QStringLiteral("File not found");
        co_await repository->updateDownloadStatus(itemId, 3, keep, error);
        co_return std::nullopt;
    }
    // The root is set only when the file was found, so a stale path adds no folder to the known
    // ones.
    if (roots && files.root)
        roots->remember(*files.root);
    const nlohmann::json raw = OfflineRepository::rowToRawData(*row);
    OfflineStreamResult result;
    result.filePath = path;
    result.mediaStreams = mediaStreamsOf(jsonread::find(raw, "MediaStreams"));
    for (const MediaStream &stream : result.mediaStreams) {
        if (stream.type != QLatin1String("Subtitle"))
            continue;
        // A subtitle stream without an index counts as 0 and would be paired with a sidecar whose
        // name has _sub_0.
        const int index = stream.index.value_or(0);
        // The row's streams lead, not the files: a sidecar whose index no subtitle stream has is
        // left out, and a subtitle stream without a sidecar stays in mediaStreams alone.
        const auto sidecar = files.sidecars.constFind(index);
        if (sidecar == files.sidecars.constEnd())
            continue;
        OfflineSubtitle subtitle;
        subtitle.path = *sidecar;
        if (!stream.displayTitle.isEmpty())
            subtitle.title = stream.displayTitle;
        else if (!stream.title.isEmpty())
            subtitle.title = stream.title;
        if (!stream.language.isEmpty())
            subtitle.language = stream.language;
        subtitle.index = index;
        // Taken from the sidecar's suffix and not from the stream, because the file on disk may
        // have another format than the stream describes.
        subtitle.codec = canonicalSubtitleCodec(QFileInfo(*sidecar).suffix());
        result.subtitles.append(subtitle);
    }
    // The item id serves as the source id unless the first of the row's "MediaSources" has an "Id"
    // that is a text.
    result.mediaSourceId = row->itemId;
    if (const auto sources = raw.find("MediaSources");
        sources != raw.end() && sources->is_array() && !sources->empty() && sources->front().is_object()) {
        const nlohmann::json &id = sources->front().value("Id", nlohmann::json());
        if (id.is_string())
            result.mediaSourceId = QString::fromStdString(id.get<std::string>());
    }
    // Any preset but "original" counts as transcoded, which decides in tryResolveLocal whether the
    // row's streams may be shown as those of the file.
    result.transcoded = row->qualityPreset != QLatin1String("original");
    co_return result;
}

// Both resolvers are required. The two callbacks may be empty and are tested before they are
// called: without serverAway a missing copy goes straight to the server's resolver.
LocalFirstMediaStreamResolver::LocalFirstMediaStreamResolver(std::shared_ptr<MediaStreamResolver> inner,
                                                             std::shared_ptr<OfflineStreamResolver> offline,
                                                             std::function<QCoro::Task<bool>()> serverAway,
                                                             std::function<void()> localStart)
    : m_inner(std::move(inner))
    , m_offline(std::move(offline))
    , m_serverAway(std::move(serverAway))
    , m_localStart(std::move(localStart))
{
    if (!m_inner || !m_offline)
        throw std::invalid_argument("the local-first resolver needs the server's resolver and the offline one");
}

// The suffix in lower case: /a/Film.MKV gives mkv. In /a.b/film the last dot lies before the last
// slash and belongs to the folder, so there is none, and neither is there for a path that ends in
// a dot.
std::optional<QString> LocalFirstMediaStreamResolver::containerOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot < 0 || dot < slash || dot == path.size() - 1)
        return std::nullopt;
    return path.mid(dot + 1).toLower();
}

// Whatever is thrown on the way becomes a warning and an empty answer, so a copy that cannot be
// used leads to the same fallback as one that does not exist.
QCoro::Task<std::optional<StreamResolutionResult>> LocalFirstMediaStreamResolver::tryResolveLocal(
    QueueEntry item, std::optional<QString> mediaSourceId)
{
    try {
        const QString itemId = MediaStreamResolver::extractItemId(item);
        const std::shared_ptr<OfflineStreamResolver> offline = m_offline;
        const std::optional<OfflineStreamResult> local = co_await offline->resolve(itemId);
        if (!local)
            co_return std::nullopt;
        // A request for a certain source is met only by the same source. For item a with a copy of
        // source b, a request for b, for a or for no source is played locally, while one for c is
        // left to the server.
        if (mediaSourceId && !mediaSourceId->isEmpty() && *mediaSourceId != local->mediaSourceId
            && *mediaSourceId != itemId)
            co_return std::nullopt;
        MediaStreamList streams;
        // The row describes the source, which a transcoded copy need not match, so its tracks are
        // not offered. Only the sidecars are listed, each with its original index, which is how
        // the external subtitles below are told apart too.
        if (local->transcoded) {
            for (const OfflineSubtitle &subtitle : local->subtitles) {
                MediaStream entry;
                entry.type = QStringLiteral("Subtitle");
                entry.index = subtitle.index;
                entry.isExternal = true;
                entry.codec = subtitle.codec;
                entry.title = subtitle.title.value_or(QString());
                entry.language = subtitle.language.value_or(QString());
                streams.push_back(std::move(entry));
            }
        } else {
            streams = local->mediaStreams;
        }
        StreamResolutionResult result;
        // A plain file path, not a URL; isLocalFile below tells the two apart.
        result.streamUrl = local->filePath;
        result.mediaSourceId = local->mediaSourceId;
        result.playMethod = StreamPlayMethod::directPlay;
        result.container = containerOf(local->filePath);
        // Media type and gain are read from the row's full streams, not from the list built above,
        // which holds nothing but subtitles for a transcoded copy.
        result.mediaType = MediaStreamResolver::detectMediaType(local->mediaStreams, local->filePath);
        result.normalizationGainDb = MediaStreamResolver::extractNormalizationGainDb(local->mediaStreams);
        for (const OfflineSubtitle &subtitle : local->subtitles) {
            ExternalSubtitle external;
            external.url = subtitle.path;
            external.title = subtitle.title.value_or(QString());
            external.language = subtitle.language.value_or(QString());
            external.codec = subtitle.codec;
            external.index = subtitle.index;
            result.externalSubtitles.append(external);
        }
        result.mediaStreams = std::move(streams);
        result.isLocalFile = true;
        co_return result;
    } catch (...) {
        qCWarning(lcOfflineStreams) << "the downloaded copy cannot be played:" << failureReason();
        co_return std::nullopt;
    }
}

// The order is copy, away test, server. With direct play switched off, the first two are skipped
// and the request goes to the server's resolver even if a copy exists.
QCoro::Task<StreamResolutionResult> LocalFirstMediaStreamResolver::resolve(QueueEntry item, StreamRequest request)
{
    if (request.enableDirectPlay) {
        // The item is copied here because the server's resolver needs it when there is no copy.
        std::optional<StreamResolutionResult> local = co_await tryResolveLocal(item, request.mediaSourceId);
        if (local) {
            // Nothing of a local play waits for the server: a server that
            // stopped answering would be noticed only when a report of it
            // timed out.
            if (m_localStart)
                m_localStart();
            co_return std::move(*local);
        }
        // The server is away: told as the connection failure it is, so that
        // a lost stream waits for it to answer again.
        if (m_serverAway && co_await m_serverAway())
            throw HttpClientException(HttpClientException::Kind::connectionError,
                                      QStringLiteral("No playable downloaded copy and the server is unreachable"));
    }
    const std::shared_ptr<MediaStreamResolver> inner = m_inner;
    StreamResolutionResult answer = co_await inner->resolve(std::move(item), std::move(request));
    co_return answer;
}

LocalAwarePlayerService::LocalAwarePlayerService(std::shared_ptr<PlayerService> inner,
                                                 std::shared_ptr<OfflineRepository> repository,
                                                 std::function<bool()> forward)
    : m_inner(std::move(inner)), m_repository(std::move(repository)), m_forward(std::move(forward))
{
    if (!m_inner || !m_repository)
        throw std::invalid_argument("the local-aware reporter needs the server's reporter and the offline repository");
    // Without a gate of its own, the reporter forwards each local report.
    if (!m_forward)
        m_forward = [] { return true; };
}

// A failure ends here as a log line, so that trouble with the local database neither fails a
// report nor keeps the server from being told.
QCoro::Task<void> LocalAwarePlayerService::recordLocal(QString itemId, qint64 positionMs)
{
    if (itemId.isEmpty())
        co_return;
    try {
        const std::shared_ptr<OfflineRepository> repository = m_repository;
        // The factor turns the player's milliseconds into the stored unit: 90000 becomes
        // 900000000.
        co_await repository->updatePlaybackPosition(itemId, positionMs * 10000);
    } catch (...) {
        qCDebug(lcOfflineStreams).noquote() << "a local position was not stored:" << failureReason();
    }
}

// For a server stream a failure reaches the caller. For a local file it is only logged, since the
// play does not depend on the server. No position is stored at the start; progress and stop do
// that.
QCoro::Task<void> LocalAwarePlayerService::onPlaybackStart(QueueEntry item, StreamResolutionResult result,
                                                           std::optional<int> audioStreamIndex, std::int64_t startTicks,
                                                           std::optional<int> subtitleStreamIndex)
{
    const std::shared_ptr<PlayerService> inner = m_inner;
    if (!result.isLocalFile) {
        co_await inner->onPlaybackStart(std::move(item), std::move(result), audioStreamIndex, startTicks,
                                        subtitleStreamIndex);
        co_return;
    }
    if (!m_forward())
        co_return;
    try {
        co_await inner->onPlaybackStart(std::move(item), std::move(result), audioStreamIndex, startTicks,
                                        subtitleStreamIndex);
    } catch (...) {
        qCDebug(lcOfflineStreams).noquote() << "the server was not told of a local start:" << failureReason();
    }
}

QCoro::Task<void> LocalAwarePlayerService::onPlaybackProgress(QueueEntry item, StreamResolutionResult result,
                                                              ProgressState state)
{
    const std::shared_ptr<PlayerService> inner = m_inner;
    if (!result.isLocalFile) {
        co_await inner->onPlaybackProgress(std::move(item), std::move(result), state);
        co_return;
    }
    // Stored before the gate is asked, so that the place is kept while the server is away. It also
    // has to come before the item is moved into the inner call.
    co_await recordLocal(MediaStreamResolver::extractItemId(item), state.positionMs);
    if (!m_forward())
        co_return;
    try {
        co_await inner->onPlaybackProgress(std::move(item), std::move(result), state);
    } catch (...) {
        qCDebug(lcOfflineStreams).noquote() << "the server was not told of a local position:" << failureReason();
    }
}

QCoro::Task<void> LocalAwarePlayerService::onPlaybackStop(QueueEntry item, StreamResolutionResult result,
                                                          qint64 positionMs, bool releaseLiveStream)
{
    const std::shared_ptr<PlayerService> inner = m_inner;
    if (!result.isLocalFile) {
        co_await inner->onPlaybackStop(std::move(item), std::move(result), positionMs, releaseLiveStream);
        co_return;
    }
    // Awaited before the server is told: a stop request that hangs or fails has already left its
    // final position in the database.
    co_await recordLocal(MediaStreamResolver::extractItemId(item), positionMs);
    if (!m_forward())
        co_return;
    try {
        co_await inner->onPlaybackStop(std::move(item), std::move(result), positionMs, releaseLiveStream);
    } catch (...) {
        qCDebug(lcOfflineStreams).noquote() << "the server was not told of a local stop:" << failureReason();
    }
}

QCoro::Task<void> LocalAwarePlayerService::stopTranscoding(StreamResolutionResult result)
{
    // A local file is read from disk, so there is no transcode on the server to end, even when the
    // copy was transcoded for the download.
    if (result.isLocalFile)
        co_return;
    const std::shared_ptr<PlayerService> inner = m_inner;
    co_await inner->stopTranscoding(std::move(result));
}

void LocalAwarePlayerService::notePosition(const QueueEntry &item, const StreamResolutionResult &result,
                                           qint64 positionMs)
{
    // The positions of a local play already reach the database through recordLocal, so only those
    // of a server stream are handed on.
    if (!result.isLocalFile)
        m_inner->notePosition(item, result, positionMs);
}

// There is no result here that could mark a local play, so the call goes on to the inner reporter
// without a test.
QCoro::Task<void> LocalAwarePlayerService::closeLiveStream(QString liveStreamId)
{
    const std::shared_ptr<PlayerService> inner = m_inner;
    co_await inner->closeLiveStream(std::move(liveStreamId));
}

// The callback holds the service weakly and so does not prolong its life. It is locked anew at
// each call, and a service that is gone is passed on as null for the callee to judge.
std::function<QCoro::Task<bool>()> serverAwayNow(std::weak_ptr<ConnectivityService> connectivity,
                                                 std::chrono::milliseconds recheck)
{
    return [connectivity = std::move(connectivity), recheck] {
        return shouldUseOfflineCatalogNow(connectivity.lock(), recheck);
    };
}

std::function<void()> checkServerNow(std::weak_ptr<ConnectivityService> connectivity)
{
    return [connectivity = std::move(connectivity)] {
        const std::shared_ptr<ConnectivityService> service = connectivity.lock();
        // Nothing is started when a probe is already running or the server already counts as
        // unusable: the check is for a server still believed to be there.
        if (!service || !service->isInitialized() || service->isProbing() || !service->isServerUsable())
            return;
        ServerLog::network(QStringLiteral("A downloaded copy started, checking the server"), ServerLogLevel::debug);
        // Not awaited, so the local start goes on at once. The service is the context of the empty
        // continuation, which is dropped if the service is destroyed first.
        QCoro::connect(service->recheckNow(), service.get(), [] {});
    };
}

std::function<bool()> serverReachableNow(std::weak_ptr<ConnectivityService> connectivity)
{
    return [connectivity = std::move(connectivity)] {
        const std::shared_ptr<ConnectivityService> service = connectivity.lock();
        // Without a service nothing says that the server is away, so the report is tried. With
        // one, both the network and the server must be up.
        return !service || (service->isOnline() && service->isServerReachable());
    };
}

} // namespace tarvo
