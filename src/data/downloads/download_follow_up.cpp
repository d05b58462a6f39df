// What follows a completed download: artwork, lyrics, the container rows,
// the completion notification and the subtitle sidecars.

#include "data/downloads/download_follow_up.h"

#include "data/downloads/download_ledger.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

DownloadFollowUp::DownloadFollowUp(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                                   std::shared_ptr<HttpClient> http)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_http(std::move(http))
{
}

// Each step has its own try block, so a failure or time-out in one is logged and the next still
// runs; a lapsed ticket is what ends the run early. The pipeline starts this detached, which is
// why the arguments are taken by value: references to the caller's variables could dangle after
// the first suspension.
QCoro::Task<> DownloadFollowUp::run(QString folder, QString fileName, AggregatedItem full,
                                                       QString filePath)
{
    (void)filePath;
    const FlowTicket alive = m_ledger.alive();
    // The count and the name are recorded before the first co_await, so the batch figures do not
    // wait for this item's artwork. Moving them below it would let a slow asset step delay the end
    // of the batch.
    ++m_ledger.batchFinished;
    // An item that is not an episode adds an empty entry instead of being skipped, so that a mixed
    // batch can be told apart from a batch of one series.
    m_ledger.batchSeriesNames.append(full.rawType() == "Episode" ? full.seriesName() : std::nullopt);
    const QString base = rules::baseName(fileName);
    const std::shared_ptr<Clock> clock = m_c.clock;
    try {
        QCoro::Task<> assets = populateOfflineAssets(full);
        // One limit covers the artwork, the lyrics and the container rows together, not each
        // request on its own.
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(assets), "offline assets");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's offline assets were not all stored:" << failureReason();
    }
    // The ticket is taken before the first suspension and tested after each wait, before m_ledger
    // or m_c is touched again. New co_await lines here need the same test.
    if (!alive)
        co_return;
    // A single download notifies at once; a batch waits for its last item. With batchTotal 3, the
    // runs that bring batchFinished to 1 and 2 skip this block and the one that brings it to 3
    // enters it.
    if (m_ledger.batchTotal < 2 || m_ledger.batchFinished >= m_ledger.batchTotal) {
        QSet<QString> names;
        bool anyNone = false;
        for (const std::optional<QString> &n : m_ledger.batchSeriesNames) {
            if (n)
                names.insert(*n);
            else
                anyNone = true;
        }
        std::optional<QString> series;
        // A series is named when the whole batch belongs to it. Entries "A", "A" give "A"; "A",
        // "B" give none, and so do "A" and an empty entry.
        if (names.size() == 1 && !anyNone)
            series = *names.cbegin();
        // Zero stands for a single download; a finished batch of three passes 3.
        const int count = m_ledger.batchTotal < 2 ? 0 : m_ledger.batchFinished;
        const QString label = download_detail::notificationLabel(full);
        try {
            QCoro::Task<> shown = m_c.notifications->showComplete(series, count, label);
            co_await withinTimeLimit(clock, m_c.notificationLimit, std::move(shown), "completion notification");
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a completion notification was not shown:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    try {
        // The subtitles come after the notification, so slow sidecars do not hold it back. They
        // are given the media file's base name, from which their own names are built.
        QCoro::Task<> subtitles = downloadExternalSubtitles(full, folder, base);
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(subtitles), "subtitles");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's subtitles were not all stored:" << failureReason();
    }
}

// Artwork goes first, then lyrics, then the containers. The first two catch their own failures, so
// a missing image or lyric does not keep the album, series or season row from being stored.
QCoro::Task<> DownloadFollowUp::populateOfflineAssets(AggregatedItem item)
{
    const FlowTicket alive = m_ledger.alive();
    co_await downloadImages(item);
    if (!alive)
        co_return;
    if (rules::usesAudioEndpoint(item)) {
        co_await downloadLyrics(item);
        if (!alive)
            co_return;
    }
    co_await ensureParentContainers(item);
}

// Reports a failed request or write as false instead of throwing, so callers that loop over
// several files can go on to the next one. The whole body is held in memory before it is written,
// which suits images and subtitles rather than media.
QCoro::Task<bool> DownloadFollowUp::fetchToFile(QString url, QString path)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = url;
    request.responseType = ResponseType::bytes;
    // The credentials go only to the server's own origin.
    const QUrl target(url);
    // A relative address counts as the server's own. An absolute one, such as a subtitle's
    // delivery address on another host, is requested without the token unless its origin matches
    // the base address.
    const QUrl base(m_c.client->baseUrl());
    if (target.isRelative() || isSameOrigin(target, base))
        request.headers = rules::authHeaders(m_c.client->accessToken());
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return false;
        const QByteArray body = response.rawBody;
        // The write runs on a pool thread with its own copies of the path and the body; QByteArray
        // shares its data, so the copy is cheap. After the wait just a local value is returned, so
        // no further ticket test is needed.
        QFuture<bool> writing = QtConcurrent::run([path, body] { return download_detail::writeFileAtomically(path, body); });
        const bool written = co_await writing;
        co_return written;
    } catch (...) {
        qCInfo(lcDownloads) << "a download's extra file was not fetched:" << failureReason();
        co_return false;
    }
}

// The id becomes a path component, so it is checked before the path is built. The folder is not
// created here: both callers make it themselves before writing.
QCoro::Task<std::optional<QString>> DownloadFollowUp::artworkFolder(QString id)
{
    if (!rules::isSafeId(id))
        co_return std::nullopt;
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const QString images = co_await storage->getImageCacheDir();
    co_return images + QLatin1Char('/') + id;
}

// Resolves a source for each kind of image, fetches them one after another and stores the
// resulting paths in a single call. It also serves container items, through storeContainer.
QCoro::Task<> DownloadFollowUp::downloadImages(AggregatedItem item)
{
    const FlowTicket alive = m_ledger.alive();
    try {
        const QString id = item.id();
        const std::optional<QString> itemFolder = co_await artworkFolder(id);
        if (!alive || !itemFolder)
            co_return;
        const QString folder = *itemFolder;
        // mkpath also succeeds when the folder already exists, so a repeated download passes here.
        QFuture<bool> making = QtConcurrent::run([folder] { return QDir().mkpath(folder); });
        const bool made = co_await making;
        if (!alive || !made)
            co_return;
        ImageApi &api = m_c.client->imageApi();
        // Chooses the item's own image first, then the first parent that has both an id and a tag;
        // an empty string counts as absent. An episode without a primary tag, whose series is "s1"
        // with tag "t9", gives {"s1", "t9"}. The id and the tag must come from the same item,
        // hence the pair.
        const auto pick = [](std::optional<QString> ownTag, const QString &ownId,
                             std::initializer_list<std::pair<std::optional<QString>, std::optional<QString>>> parents)
            -> std::optional<std::pair<QString, QString>> {
            if (ownTag && !ownTag->isEmpty())
                return std::pair{ownId, *ownTag};
            for (const auto &[parentId, tag] : parents) {
                if (parentId && !parentId->isEmpty() && tag && !tag->isEmpty())
                    return std::pair{*parentId, *tag};
            }
            return std::nullopt;
        };
        const QStringList ownBackdrops = item.backdropImageTags();
        const QStringList parentBackdrops = item.parentBackdropImageTags();
        const auto first = [](const QStringList &tags) {
            return tags.isEmpty() ? std::nullopt : std::optional<QString>(tags.first());
        };
        // Each image: its source item and tag, its address, its file and its column.
        struct Wanted {
            std::optional<std::pair<QString, QString>> source;
            std::function<QString(const QString &, const QString &)> url;
            const char *file;
            // A pointer to member lets the loop below fill the right path without a branch for
            // each image kind.
            std::optional<QString> OfflineRepository::ImagePaths::*column;
        };
        // The order of the parents is the order of preference: for a poster the album comes before
        // the series, and the series before the generic parent. An image borrowed from a parent is
        // still saved in this item's own folder, under the fixed file name.
        const std::vector<Wanted> wanted{
            {pick(item.primaryImageTag(), id,
                  {{item.albumId(), item.albumPrimaryImageTag()},
                   {item.seriesId(), item.seriesPrimaryImageTag()},
                   {item.parentPrimaryImageItemId(), item.parentPrimaryImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getPrimaryImageUrl(source, std::nullopt, 500, tag); },
             "poster.jpg", &OfflineRepository::ImagePaths::poster},
            {pick(first(ownBackdrops), id, {{item.parentBackdropItemId(), first(parentBackdrops)}}),
             [&api](const QString &source, const QString &tag) { return api.getBackdropImageUrl(source, 1920, 0, tag); },
             "backdrop.jpg", &OfflineRepository::ImagePaths::backdrop},
            {pick(item.logoImageTag(), id, {{item.parentLogoItemId(), item.seriesLogoImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getLogoImageUrl(source, 500, tag); },
             "logo.png", &OfflineRepository::ImagePaths::logo},
            {pick(item.thumbImageTag(), id, {{item.parentThumbItemId(), item.parentThumbImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getThumbImageUrl(source, 1280, tag); },
             "thumb.jpg", &OfflineRepository::ImagePaths::thumb},
        };
        OfflineRepository::ImagePaths paths;
        for (const Wanted &image : wanted) {
            if (!image.source)
                continue;
            const QString url = image.url(image.source->first, image.source->second);
            const QString path = folder + QLatin1Char('/') + QString::fromLatin1(image.file);
            const bool stored = co_await fetchToFile(url, path);
            if (!alive)
                co_return;
            // A path is recorded after a successful write, so an image with no source or a failed
            // fetch leaves its column unset.
            if (stored)
                paths.*image.column = path;
        }
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        // This runs even when no image was stored; the paths are then all unset.
        co_await repository->setImagePaths(id, std::move(paths));
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's artwork was not stored:" << failureReason();
    }
}

// Stores the lyrics as lyrics.json beside the artwork. Failures end here with a log line, so the
// container step after it still runs.
QCoro::Task<> DownloadFollowUp::downloadLyrics(AggregatedItem item)
{
    const FlowTicket alive = m_ledger.alive();
    const QString id = item.id();
    if (!rules::isSafeId(id))
        co_return;
    try {
        const std::shared_ptr<MediaServerClient> client = m_c.client;
        const Json answer = co_await client->itemsApi().getLyrics(id);
        if (!alive)
            co_return;
        // find is called on an object alone; another kind of answer takes the end iterator. A
        // missing, non-array or empty "Lyrics" writes no file, so a lyrics.json from this step
        // holds at least one entry.
        const auto lyrics = answer.is_object() ? answer.find("Lyrics") : answer.end();
        if (!answer.is_object() || lyrics == answer.end() || !lyrics->is_array() || lyrics->empty())
            co_return;
        const std::optional<QString> lyricsFolder = co_await artworkFolder(id);
        if (!alive || !lyricsFolder)
            co_return;
        const QString folder = *lyricsFolder;
        // The server's whole answer is kept, not just the "Lyrics" array, so a reader of the file
        // must look that member up.
        const QByteArray bytes = QByteArray::fromStdString(answer.dump());
        QFuture<bool> writing = QtConcurrent::run([folder, bytes] {
            // The folder is made again here because the artwork step may have stopped before
            // making it.
            return QDir().mkpath(folder) && download_detail::writeFileAtomically(folder + QStringLiteral("/lyrics.json"), bytes);
        });
        co_await writing;
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's lyrics were not stored:" << failureReason();
    }
}

namespace {
// The offline row of a downloaded item's album, series or season.
DownloadedItemsCompanion parentContainerRow(const QString &id, const AggregatedItem &container, const QString &serverId,
                                            const QString &type)
{
    // A container has no media file of its own, yet its row is marked completed because there is
    // no transfer to wait for. The caller's fill then sets the type and the series or season
    // fields.
    DownloadedItemsCompanion row;
    row.itemId = id;
    row.serverId = serverId;
    row.type = type;
    row.name = container.name();
    row.metadataJson = QByteArray::fromStdString(container.rawData().dump());
    row.downloadStatus = OfflineRepository::kCompleted;
    return row;
}
} // namespace

// Audio and audio books lead to an album, episodes to a series and then a season; other types
// store nothing. The two episode steps are independent, so an episode without a series id can
// still get its season row.
QCoro::Task<> DownloadFollowUp::ensureParentContainers(AggregatedItem item)
{
    const FlowTicket alive = m_ledger.alive();
    const QString serverId = download_detail::rowServerIdOf(item, m_c.serverId);
    const std::string_view type = item.rawType();
    if (type == "Audio" || type == "AudioBook") {
        const std::optional<QString> albumId = item.albumId();
        if (!albumId || albumId->isEmpty())
            co_return;
        const ContainerRowFill album = [](DownloadedItemsCompanion &row, const AggregatedItem &container) {
            // The album keeps the type the server gave it, with "MusicAlbum" as the fallback;
            // series and season rows get fixed types.
            row.type = container.type().value_or(QStringLiteral("MusicAlbum"));
        };
        co_await storeContainer(*albumId, serverId, album, {"an album's artwork", "an album's row was not stored:"});
        co_return;
    }
    if (type != "Episode")
        co_return;
    if (const std::optional<QString> seriesId = item.seriesId(); seriesId && !seriesId->isEmpty()) {
        const ContainerRowFill series = [](DownloadedItemsCompanion &row, const AggregatedItem &container) {
            row.type = QStringLiteral("Series");
            row.seriesName = container.name();
        };
        co_await storeContainer(*seriesId, serverId, series, {"a series' artwork", "a series' row was not stored:"});
        if (!alive)
            co_return;
    }
    if (const std::optional<QString> seasonId = item.seasonId(); seasonId && !seasonId->isEmpty()) {
        // The episode is captured by value because fill runs after storeContainer has waited for
        // the server. The series fields come from the episode, while the season's name is the
        // container's own.
        const ContainerRowFill season = [item](DownloadedItemsCompanion &row, const AggregatedItem &container) {
            row.type = QStringLiteral("Season");
            row.seriesId = item.seriesId();
            row.seriesName = item.seriesName();
            row.seasonName = container.name();
        };
        co_await storeContainer(*seasonId, serverId, season, {"a season's artwork", "a season's row was not stored:"});
    }
}

// Shared path of the three container kinds; fill carries what differs between them. Failures are
// logged here, so a series that could not be stored does not stop the season.
QCoro::Task<> DownloadFollowUp::storeContainer(QString containerId, QString serverId, ContainerRowFill fill,
                                               ContainerTexts texts)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    try {
        const std::optional<AggregatedItem> container = co_await newContainer(containerId, serverId);
        // An empty result means either that a row exists or that the answer was unusable. In both
        // cases nothing is written and no artwork is fetched.
        if (!alive || !container)
            co_return;
        DownloadedItemsCompanion row = parentContainerRow(containerId, *container, serverId, QString());
        fill(row, *container);
        // The row goes in before the artwork starts, since downloadImages ends by setting image
        // paths for this same id.
        co_await repository->upsertItem(std::move(row));
        if (!alive)
            co_return;
        // The artwork runs detached, so it neither delays the season's row nor uses up the asset
        // limit of the item that brought it in.
        runDetached(downloadImages(*container), lcDownloads, texts.artwork);
    } catch (...) {
        qCDebug(lcDownloads).noquote() << texts.notStored << failureReason();
    }
}

QCoro::Task<std::optional<AggregatedItem>> DownloadFollowUp::newContainer(QString containerId, QString serverId)
{
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<DownloadedItem> existing = co_await repository->getItem(containerId);
    // A row in whatever state is enough to skip the request. The second episode of a stored series
    // therefore costs one lookup and no server call, and the existing row is not overwritten.
    if (existing)
        co_return std::nullopt;
    Json answer = co_await client->itemsApi().getItem(containerId);
    if (!answer.is_object())
        co_return std::nullopt;
    co_return AggregatedItem(containerId, serverId, std::move(answer));
}

// Saves the external subtitle streams beside the media file, one after another. The stream list
// comes from the item or, when that one is missing or empty, from its first media source.
QCoro::Task<> DownloadFollowUp::downloadExternalSubtitles(AggregatedItem item, QString folder, QString base)
{
    const FlowTicket alive = m_ledger.alive();
    const Json *streams = item.raw("MediaStreams");
    if (!streams || !streams->is_array() || streams->empty()) {
        const Json *sources = item.raw("MediaSources");
        streams = nullptr;
        if (sources && sources->is_array() && !sources->empty() && sources->front().is_object()) {
            const auto inner = sources->front().find("MediaStreams");
            if (inner != sources->front().end() && inner->is_array())
                streams = &*inner;
        }
    }
    if (!streams)
        co_return;
    const Json list = *streams;
    const std::optional<QString> sourceId = rules::primaryMediaSourceId(item);
    for (const Json &stream : list) {
        if (!stream.is_object() || download_detail::textOf(stream, "Type") != QStringLiteral("Subtitle"))
            continue;
        // Either flag is enough: a separate file on the server, or an embedded stream that the
        // server can deliver separately.
        const bool external = stream.value("IsExternal", false) == true
                              || stream.value("SupportsExternalStream", false) == true;
        if (!external)
            continue;
        const auto indexValue = stream.find("Index");
        const qint64 index = indexValue != stream.end() && indexValue->is_number_integer() ? indexValue->get<qint64>() : 0;
        const QString codec = canonicalSubtitleCodec(download_detail::textOf(stream, "Codec"));
        // The server's own delivery address is preferred. Without one, item "a1", source "m1",
        // index 3 and codec "srt" give /Videos/a1/m1/Subtitles/3/0/Stream.srt.
        QString url = download_detail::textOf(stream, "DeliveryUrl").value_or(QString());
        if (url.isEmpty())
            url = QStringLiteral("/Videos/") + item.id() + QLatin1Char('/') + sourceId.value_or(QString())
                  + QStringLiteral("/Subtitles/") + QString::number(index) + QStringLiteral("/0/Stream.") + codec;
        // A delivery address may be a bare path, which needs the server's base address in front;
        // one that starts with "http" is used unchanged.
        if (!url.startsWith(QLatin1String("http")))
            url = m_c.client->baseUrl() + url;
        // With base name "Pilot", index 3 and codec "srt" the file is Pilot_sub_3.srt. The index
        // keeps several languages of one codec apart.
        const QString path = folder + QLatin1Char('/') + base + QStringLiteral("_sub_") + QString::number(index)
                             + QLatin1Char('.') + codec;
        // The result is ignored on purpose of the loop: one missing subtitle does not keep the
        // following ones from being fetched.
        co_await fetchToFile(url, path);
        if (!alive)
            co_return;
    }
}

} // namespace tarvo
