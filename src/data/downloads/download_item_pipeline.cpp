// One item's download: the refusals, the full item, the folder tree and the
// row, the transfer and its further addresses, validation and the completed
// row, or what a failure or a cancel leaves.

#include "data/downloads/download_item_pipeline.h"

#include "data/downloads/download_deletion.h"
#include "data/downloads/download_follow_up.h"
#include "data/downloads/download_ledger.h"
#include "data/downloads/download_native_tasks.h"
#include "data/downloads/download_progress_tracker.h"
#include "data/downloads/download_storage_policy.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

DownloadPipeline::DownloadPipeline(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                                   Steps steps)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_steps(steps)
{
}

// With the setting off any connection passes. With it on, wifi has to be among the current kinds,
// though others may be active beside it.
bool DownloadPipeline::wifiPolicyAllows() const
{
    return !m_c.preferences->get(D::downloadWifiOnly) || m_c.network->current().contains(ConnectionKind::wifi);
}

// Collects the figures for both the refusal and the headroom. The used total is queried just when
// a limit is set, and the free space stays unset when the device or the storage service is absent.
QCoro::Task<DownloadStorageUse> DownloadPipeline::storageUse()
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<DownloadDevice> device = m_c.device;
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    DownloadStorageUse use;
    use.limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    use.reservedBytes = m_ledger.reservedBytes();
    if (use.limited()) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        use.usedBytes = co_await repository->getTotalStorageUsed();
        // The figures are incomplete at this point. Both callers test their own ticket after the
        // wait and drop them.
        if (!alive)
            co_return use;
    }
    // The free space of the download folder's drive, where the device tells it.
    if (device && storage) {
        const QString root = co_await storage->getOfflineRoot();
        if (!alive)
            co_return use;
        use.freeBytes = device->freeBytes(root);
        qCDebug(lcDownloads).noquote() << "free space at" << root << ":"
                                       << (use.freeBytes ? QString::number(*use.freeBytes) : QStringLiteral("unknown"));
    }
    co_return use;
}

// An empty result means "no refusal" but also "the ticket lapsed", so the caller has to test its
// own ticket before it reads the result as permission.
QCoro::Task<std::optional<QString>> DownloadPipeline::storageRefusal(qint64 estimate)
{
    const FlowTicket alive = m_ledger.alive();
    const DownloadStorageUse use = co_await storageUse();
    if (!alive)
        co_return std::nullopt;
    co_return downloadStorageRefusal(use, estimate);
}

QCoro::Task<std::optional<qint64>> DownloadPipeline::storageHeadroomBytes()
{
    const FlowTicket alive = m_ledger.alive();
    const DownloadStorageUse use = co_await storageUse();
    if (!alive)
        co_return std::nullopt;
    const std::optional<qint64> headroom = downloadStorageHeadroom(use);
    qCDebug(lcDownloads).noquote() << "headroom: limit=" << use.limitMb << "MB free="
                                   << (use.freeBytes ? QString::number(*use.freeBytes) : QStringLiteral("unknown"))
                                   << "reserved=" << use.reservedBytes << "->"
                                   << (headroom ? QString::number(*headroom) : QStringLiteral("none"));
    co_return headroom;
}

// Replaces the item with the server's full version. If that fails, the item passed in is good
// enough as long as it lists media sources, since sizes and addresses are derived from them;
// without them the error goes on to the caller.
QCoro::Task<AggregatedItem> DownloadPipeline::ensureFullItem(AggregatedItem item)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        const QString id = item.id();
        std::optional<QString> fields = download_detail::kFullItemFields;
        Json answer = co_await client->itemsApi().getItem(id, std::move(fields));
        // Thrown inside the try on purpose of the fallback: an unusable answer is handled below
        // like a failed request.
        if (!answer.is_object())
            throw download_detail::PipelineFailure(QStringLiteral("The server sent no item"));
        co_return AggregatedItem(item.id(), item.serverId(), std::move(answer));
    } catch (...) {
        const Json *sources = item.raw("MediaSources");
        if (sources && sources->is_array() && !sources->empty())
            co_return item;
        throw;
    }
}

// Takes one item from the refusals to its completed row. An exception inside the large try is
// stored in `failure` and sorted out after it, because C++ does not allow co_await in a catch
// handler and the clean-up has to wait for file and database work. After each wait the ticket is
// tested before members are used.
QCoro::Task<> DownloadPipeline::run(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    const FlowTicket alive = m_ledger.alive();
    const QString id = item.id();
    if (m_ledger.gateBlocks())
        co_return;
    // A record that is neither failed nor queued belongs to a download under way or completed, so
    // a second request for the id ends here. A failed record is removed to allow the retry, and a
    // queued one is the normal start.
    if (const auto record = m_ledger.progress.constFind(id); record != m_ledger.progress.constEnd()) {
        if (!record->error && !record->queued)
            co_return;
        if (record->error)
            m_ledger.progress.remove(id);
    }
    if (m_ledger.gateBlocks())
        co_return;
    // A token already registered for the id is reused, so a cancel made before this run began is
    // seen by the isCancelled test below. A fresh token would lose it.
    std::shared_ptr<CancelToken> token = m_ledger.tokens.value(id);
    if (!token) {
        token = CancelToken::create();
        m_ledger.tokens.insert(id, token);
    }
    // Serves the cancels that come before the row is written. It clears the ledger's state and has
    // no row or media file to remove; later cancels take the longer path after the try.
    const auto leaveCancelled = [this, id] {
        m_ledger.progress.remove(id);
        m_ledger.tokens.remove(id);
        m_ledger.notify();
        m_steps.tracker.finish(id);
    };

    // Refusals before anything is written.
    if (!wifiPolicyAllows()) {
        m_ledger.storeFailed(id, item.name(), quality, download_detail::kWifiText);
        m_ledger.reportFailure(item.name(), download_detail::kWifiText);
        m_ledger.tokens.remove(id);
        m_ledger.notify();
        co_return;
    }
    if (token->isCancelled()) {
        leaveCancelled();
        co_return;
    }
    // An id that cannot name a folder is never written anywhere.
    if (!rules::isSafeId(id)) {
        const QString text = QStringLiteral("The item's id cannot name a download folder");
        m_ledger.storeFailed(id, item.name(), quality, text);
        m_ledger.reportFailure(item.name(), text);
        m_ledger.tokens.remove(id);
        m_ledger.notify();
        co_return;
    }

    // These live outside the try because the failure and cancel paths read them afterwards. An
    // empty filePath tells those paths that there is no file to delete.
    std::optional<AggregatedItem> fullItem;
    std::exception_ptr failure;
    QString filePath;
    QString folderPath;
    QString name;
    QString root;
    std::optional<QString> playSessionId;
    std::optional<QString> activitySessionId;
    std::optional<QString> mediaSourceId;
    qint64 positionTicks = 0;
    std::unique_ptr<Timer> activityTimer;
    bool rowWritten = false;
    try {
        AggregatedItem fetched = co_await ensureFullItem(item);
        if (!alive)
            co_return;
        // Stored as soon as it is known, so a later failure can use the full item for its label
        // and a cancel can tell whether it was an episode.
        fullItem = fetched;
        if (token->isCancelled()) {
            leaveCancelled();
            co_return;
        }
        const AggregatedItem &full = *fullItem;
        // The estimate is 0 when the size is unknown; the free-space test below then asks for the
        // margin alone.
        const qint64 estimate = estimateDownloadSizeBytes(full, quality);
        const std::optional<QString> refusal = co_await storageRefusal(estimate);
        if (!alive)
            co_return;
        // The storage refusals return directly instead of throwing, as there is no file or row to
        // clean up yet.
        if (refusal) {
            m_ledger.storeFailed(id, item.name(), quality, *refusal);
            m_ledger.reportFailure(item.name(), *refusal);
            const QString label = download_detail::notificationLabel(full);
            const QString refusalText = *refusal;
            runDetached(m_c.notifications->showError(refusalText, label, m_ledger.othersActive(id)), lcDownloads,
                        "the download error notification");
            m_ledger.notify();
            m_steps.tracker.finish(id);
            co_return;
        }
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        root = co_await storage->getOfflineRoot();
        if (!alive)
            co_return;
        const std::optional<qint64> free = m_c.device->freeBytes(root);
        // Unknown free space does not block the download. A known figure must cover the estimate
        // and the margin: with an estimate of 0, free space equal to the margin passes and one
        // byte less is refused.
        if (free && *free < estimate + download_detail::kPipelineMargin) {
            const QString text = QStringLiteral("Not enough free space in ") + root + QStringLiteral(". Needs about ")
                                 + formatBytes(estimate + download_detail::kPipelineMargin) + QStringLiteral(", ")
                                 + formatBytes(*free) + QStringLiteral(" available.");
            m_ledger.storeFailed(id, item.name(), quality, text);
            m_ledger.reportFailure(item.name(), text);
            m_ledger.notify();
            m_steps.tracker.finish(id);
            co_return;
        }
        // The reservation comes after both storage checks. Made earlier, this item's own estimate
        // could be counted against it in the reserved bytes that storageUse reads.
        m_ledger.reserved.insert(id, estimate);

        const QString folder = rules::subFolder(full);
        name = rules::fileName(full, quality);
        folderPath = root + QLatin1Char('/') + folder;
        filePath = folderPath + QLatin1Char('/') + name;
        // The folder and file names are derived from the item's data, so the combined path is
        // checked before a folder is made or a byte written.
        if (!rules::isStrictlyInside(filePath, root))
            throw download_detail::PipelineFailure(QStringLiteral("The item's name leads outside the download folder"));
        const QString markerPath = root + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker);
        const QString folderToMake = folderPath;
        // Runs on a pool thread with copied strings, so the disk work does not block the event
        // loop. The result is mkpath's alone, and a marker that cannot be made is not reported.
        QFuture<bool> making = QtConcurrent::run([folderToMake, markerPath] {
            if (!QFileInfo::exists(markerPath)) {
                QFile marker(markerPath);
                if (marker.open(QIODevice::WriteOnly))
                    marker.close();
            }
            return QDir().mkpath(folderToMake);
        });
        const bool made = co_await making;
        if (!alive)
            co_return;
        // The last cancel test before the row is written, and so the last place where
        // leaveCancelled is enough.
        if (token->isCancelled()) {
            leaveCancelled();
            co_return;
        }
        if (!made)
            throw DownloadWriteError(download_detail::folderWriteError(folderToMake), folderToMake,
                                     QStringLiteral("the download folder cannot be made"),
                                     DownloadWriteError::Place::folder);

        // The row of a download under way.
        DownloadedItemsCompanion row;
        row.itemId = id;
        row.serverId = download_detail::rowServerIdOf(full, download_detail::rowServerIdOf(item, m_c.serverId));
        row.type = full.type().value_or(QStringLiteral("Unknown"));
        row.name = full.name();
        row.metadataJson = QByteArray::fromStdString(full.rawData().dump());
        // 1 marks a download under way. The success path later writes kCompleted and the failure
        // path writes 3.
        row.downloadStatus = std::int64_t(1);
        row.qualityPreset = downloadQualityName(quality);
        row.downloadSource = downloadSourceName(source);
        row.seriesId = item.seriesId();
        row.seasonId = item.seasonId();
        row.seriesName = item.seriesName();
        row.indexNumber = download_detail::intOf(item, "IndexNumber");
        row.parentIndexNumber = download_detail::intOf(item, "ParentIndexNumber");
        row.seasonName = download_detail::textOf(full.rawData(), "SeasonName");
        row.playbackPositionTicks = full.playbackPositionTicks().value_or(0);
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->upsertItem(std::move(row));
        if (!alive)
            co_return;
        // Lets the failure path know that there is a row whose status it can update.
        rowWritten = true;

        // Checked after the row is written, so a missing token also leaves its error text in the
        // stored row.
        const std::optional<QString> token_ = m_c.client->accessToken();
        if (!token_ || token_->isEmpty())
            throw download_detail::PipelineFailure(
                QStringLiteral("Missing authentication token for download request. Please re-login and try again."));

        m_c.notifications->requestPermissionIfNeeded();
        DownloadProgress running;
        running.itemId = id;
        running.itemName = name;
        running.progress = quality == DownloadQuality::original ? 0 : -1;
        running.quality = quality;
        // Replaces a queued or missing record with a running one. From here on another run for
        // this id stops at the test near the top.
        m_ledger.progress.insert(id, running);
        const QString label = download_detail::notificationLabel(full);
        {
            const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
            const QString shownLabel = label;
            co_await notifications->showProgress(m_ledger.batchFinished, m_ledger.batchTotal, shownLabel, running.progress);
            if (!alive)
                co_return;
        }
        m_ledger.notify();

        // A session id exists just for a real transcode. An original, or an item that cannot be
        // transcoded, has none and so gets neither the transcode poll nor the activity reports.
        if (quality != DownloadQuality::original && rules::isTranscodable(full))
            playSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The reports reuse the transcode's session id, so both refer to the same session on the
        // server.
        if (playSessionId && m_c.preferences->get(D::reportDownloadsAsActivity))
            activitySessionId = playSessionId;
        mediaSourceId = rules::primaryMediaSourceId(full);
        positionTicks = full.playbackPositionTicks().value_or(0);

        rules::DownloadOrigin origin{m_c.client->baseUrl(), token_, m_c.client->deviceInfo().deviceId};
        const QString primary = rules::primaryDownloadUrl(origin, id, full, quality, playSessionId);
        // The poll starts before the request is sent, so it already covers the time in which the
        // server prepares the transcode.
        if (playSessionId)
            m_steps.tracker.startTranscodePoll(id, *playSessionId);
        const HeaderList headers = rules::downloadRequestHeaders(token_, serverUserAgent());
        if (activitySessionId) {
            // The phases are 0 for the start, 1 for the repeats and 2 for the end. The end report
            // is sent after the try, whether the transfer succeeded, failed or was cancelled.
            reportActivity(0, id, mediaSourceId, *activitySessionId, positionTicks);
            const QString session = *activitySessionId;
            // The timer calls back through `this`. It is owned by this coroutine, so an early
            // co_return after a lapsed ticket destroys it along with the other locals.
            activityTimer = m_c.clock->repeating(10s, [this, id, mediaSourceId, session, positionTicks] {
                reportActivity(1, id, mediaSourceId, session, positionTicks);
            });
        }

        // Captured by value, because the transfer calls it repeatedly while this coroutine is
        // suspended.
        const download_detail::TransferProgress progress = [this, id, name, quality, estimate, label](
                                              qint64 received, qint64 total, std::optional<qint64> rate,
                                              std::optional<qint64> eta) {
            m_steps.tracker.record(id, name, quality, estimate, label, received, total, rate, eta);
        };
        std::optional<DownloadEngineResponse> response;
        std::exception_ptr first;
        std::exception_ptr last;
        // Set once for the item: the background downloader unless the server
        // is on the legacy-TLS list or rejected its handshake.
        const auto native = std::make_shared<bool>(m_c.coordinator && !m_steps.native.serverNeedsLegacyTls());
        try {
            response = co_await m_steps.native.transferAttempt(primary, token, headers, full, estimate, progress, quality, filePath,
                                                native);
        } catch (...) {
            // The first error is kept rather than handled here: further attempts need co_await,
            // and if no other address gives an error of its own, this is the one reported.
            first = std::current_exception();
        }
        if (!alive)
            co_return;
        if (first) {
            // Decides by the kind of failure. For an HTTP error the rules decide, with the status
            // code; a time-out moves on unless the token is cancelled; anything else, such as a
            // failed write, stays false because another address would not cure it.
            bool tryFurther = false;
            try {
                std::rethrow_exception(first);
            } catch (const HttpClientException &e) {
                const bool cancelled = e.kind() == HttpClientException::Kind::cancel;
                tryFurther = !token->isCancelled()
                             && rules::shouldRetryWithFallback(full, quality, cancelled, e.statusCode());
            } catch (const OperationTimeout &) {
                tryFurther = !token->isCancelled();
            } catch (const std::exception &e) {
                qCInfo(lcDownloads) << "no further address is tried after:" << e.what();
            } catch (...) {
                qCInfo(lcDownloads) << "no further address is tried after a failure of an unknown kind";
            }
            if (tryFurther) {
                const QList<QUrl> bookUris = rules::isBook(full)
                                                 ? BookReaderService::buildDownloadUris(*m_c.client, full)
                                                 : QList<QUrl>{};
                const QStringList further = rules::fallbackDownloadUrls(origin, full, primary, bookUris);
                // Tries the addresses in order, and the first that answers ends the loop. With
                // three addresses where the first gives an HTTP error and the second succeeds, the
                // third is not requested.
                for (const QString &url : further) {
                    // A failure to write ends the loop at once (it is thrown on).
                    try {
                        response = co_await m_steps.native.transferAttempt(url, token, headers, full, estimate, progress, quality,
                                                            filePath, native);
                    } catch (const HttpClientException &e) {
                        // A cancel with a cancelled token ends the download. A cancel error
                        // without one counts as this address failing, and the next is tried.
                        if (e.kind() == HttpClientException::Kind::cancel && token->isCancelled())
                            throw;
                        if (!alive)
                            co_return;
                        qCInfo(lcDownloads) << "a further address failed:" << e.message();
                        last = std::current_exception();
                        continue;
                    } catch (const OperationTimeout &) {
                        if (!alive)
                            co_return;
                        qCInfo(lcDownloads) << "a further address timed out";
                        last = std::current_exception();
                        continue;
                    }
                    if (!alive)
                        co_return;
                    break;
                }
            }
            // The last address tried tells why the transfer failed.
            if (!response)
                std::rethrow_exception(last ? last : first);
        }

        // Progress is 1 but `complete` stays unset, so the item still counts as running while the
        // file is checked. The byte count is carried over from the record that the transfer last
        // updated.
        DownloadProgress finalizing;
        finalizing.itemId = id;
        finalizing.itemName = name;
        finalizing.progress = 1;
        finalizing.bytesReceived = m_ledger.progress.value(id).bytesReceived;
        finalizing.quality = quality;
        m_ledger.progress.insert(id, finalizing);
        {
            const std::optional<double> one = 1.0;
            co_await repository->updateDownloadStatus(id, 1, one);
            if (!alive)
                co_return;
        }
        m_ledger.notify();

        const QString path = filePath;
        // The check reads the file on a pool thread, so it works on copies of the path, the item
        // and the headers.
        const AggregatedItem validated = full;
        const qint64 counted = response->bytesReceived;
        const std::optional<rules::Headers> answerHeaders = response->guardFinalized
                                                                ? std::optional<rules::Headers>()
                                                                : std::optional<rules::Headers>(response->headers);
        QFuture<std::optional<QString>> checking = QtConcurrent::run([path, quality, validated, counted, answerHeaders] {
            return rules::validateDownloadedFile(path, quality, validated, counted, answerHeaders);
        });
        const std::optional<QString> finding = co_await checking;
        if (!alive)
            co_return;
        // A finding is thrown like any other failure, so the rejected file is deleted and the row
        // gets the text as its error.
        if (finding)
            throw download_detail::PipelineFailure(*finding);
        // The right file name of a book may be known just from the answer's headers, so it is
        // corrected after the transfer.
        if (rules::isBook(full)) {
            const std::optional<QByteArray> disposition = response->header("content-disposition");
            const std::optional<QByteArray> contentType = response->header("content-type");
            const std::optional<QString> renamed = rules::correctedBookPath(
                filePath, disposition ? std::optional<QString>(QString::fromUtf8(*disposition)) : std::nullopt,
                contentType ? std::optional<QString>(QString::fromUtf8(*contentType)) : std::nullopt);
            if (renamed) {
                // QFile::rename does not overwrite, so a file left under that name from before has
                // to go first.
                if (QFileInfo::exists(*renamed))
                    QFile::remove(*renamed);
                if (!QFile::rename(filePath, *renamed))
                    throw download_detail::PipelineFailure(QStringLiteral("Cannot rename the downloaded book"));
                // Both variables follow the rename; the size, the stored path, the follow-up and a
                // clean-up after a later failure all work from them.
                filePath = *renamed;
                name = QFileInfo(filePath).fileName();
            }
        }
        // Measured on disk after the rename, so the row holds the real file size rather than the
        // transfer's count.
        const qint64 size = QFileInfo(filePath).size();
        {
            const std::optional<QString> local = filePath;
            // The path and size are stored before the status, so a row marked completed by this
            // code already points to its file. If the run stops between the two calls, the row
            // still says under way.
            co_await repository->setLocalFilePath(id, local, size);
            if (!alive)
                co_return;
            co_await repository->updateDownloadStatus(id, OfflineRepository::kCompleted);
            if (!alive)
                co_return;
        }
        DownloadProgress completed;
        completed.itemId = id;
        completed.itemName = name;
        completed.progress = 1;
        completed.complete = true;
        completed.quality = quality;
        m_ledger.progress.insert(id, completed);
        m_ledger.notify();
        // Detached, so the download counts as finished without waiting for artwork or subtitles.
        runDetached(m_steps.followUp.run(folderPath, name, full, filePath), lcDownloads, "a download's follow-up steps");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // The timer stops before the end report is sent, so no repeat can be sent after it.
    activityTimer.reset();
    if (activitySessionId)
        reportActivity(2, id, mediaSourceId, *activitySessionId, positionTicks);
    if (!failure) {
        m_steps.tracker.finish(id);
        co_return;
    }

    // Which failure it was.
    bool cancelled = false;
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        // A cancel error comes from the user or from the engine's guard. With the guard's time-out
        // as the reason it is an ordinary failure with a text and a kept row, not a cancel that
        // removes the item.
        if (e.kind() == HttpClientException::Kind::cancel
            && token->reason() != QLatin1String(LegacyDownloadEngine::kGuardTimeoutReason))
            cancelled = true;
        else
            text = rules::friendlyHttpError(e.statusCode(), e.message());
    } catch (const OperationTimeout &) {
        text = download_detail::kTimeoutText;
    } catch (const DownloadWriteError &e) {
        qCWarning(lcDownloads) << "the download could not be written:" << e.what();
        text = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const OfflineStoreUnavailable &) {
        text = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const std::exception &e) {
        // The general handler has to stay below the specific ones, since handlers are tried in
        // order and it would take the exceptions derived from std::exception first.
        text = rules::friendlyDownloadFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        text = QStringLiteral("Download failed");
    }
    // A cancel removes what the download left: the file, the images, the row, the unneeded
    // containers, the notification and, last, the progress record. While the record stays, a new
    // run for the same id is turned away, so it cannot start in the middle of the deletion.
    if (cancelled) {
        const QString doomed = filePath;
        const QString rootFolder = root;
        if (!doomed.isEmpty()) {
            QFuture<void> removing = QtConcurrent::run([doomed, rootFolder] { download_detail::deleteArtifactsWithinRoot(doomed, rootFolder); });
            co_await removing;
            if (!alive)
                co_return;
        }
        const QStringList ids{id};
        co_await m_steps.deletion.deleteItemImages(ids);
        if (!alive)
            co_return;
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->deleteItem(id);
        if (!alive)
            co_return;
        // Comes after the row's deletion, so this episode no longer stands in the store when its
        // series and season are looked at. Without a full item there is no episode to clean up
        // after.
        if (fullItem && fullItem->rawType() == "Episode") {
            const std::shared_ptr<StoragePathService> storage = m_c.storage;
            const QString images = co_await storage->getImageCacheDir();
            if (!alive)
                co_return;
            co_await m_steps.deletion.cleanupEpisodeContainers(*fullItem, images);
            if (!alive)
                co_return;
        }
        const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
        co_await notifications->dismiss();
        if (!alive)
            co_return;
        m_ledger.progress.remove(id);
        m_steps.tracker.finish(id);
        co_return;
    }
    // Unlike a cancel, a failure keeps the row and the images and removes just the files of the
    // transfer.
    const QString doomed = filePath;
    const QString rootFolder = root;
    if (!doomed.isEmpty()) {
        // The partial file and its sidecars go; the folder stays.
        QFuture<void> removing = QtConcurrent::run([doomed, rootFolder] {
            // filePath is set before the pipeline checks that it lies inside the root, so a path
            // refused there arrives here as well. Without this test the clean-up could delete a
            // file outside the download folder.
            if (!rules::isStrictlyInside(doomed, rootFolder))
                return;
            QFile::remove(doomed);
            // The suffix is added to the full name: for film.mkv the partial file is
            // film.mkv.part.
            QFile::remove(doomed + QStringLiteral(".part"));
            const QFileInfo info(doomed);
            download_detail::removeSidecars(info.absolutePath(), rules::baseName(info.fileName()), rootFolder);
        });
        co_await removing;
        if (!alive)
            co_return;
    }
    m_ledger.storeFailed(id, item.name(), quality, text);
    if (rowWritten) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        // Passed empty, so the failure brings no new progress figure with it.
        const std::optional<double> keep;
        const std::optional<QString> error = text;
        // A store that cannot take the status is just logged, so the notification and the failure
        // report below still happen.
        try {
            co_await repository->updateDownloadStatus(id, 3, keep, error);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a failed download's status was not stored:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    // Without a full item, as when its request failed, the plain name has to do as the label.
    const QString label = fullItem ? download_detail::notificationLabel(*fullItem) : item.name();
    runDetached(m_c.notifications->showError(text, label, m_ledger.othersActive(id)), lcDownloads,
                "the download error notification");
    m_ledger.reportFailure(item.name(), text);
    m_steps.tracker.finish(id);
}

// Builds the body for one phase and sends it detached, so a slow or failing report does not hold
// up the transfer. The start names the play method and the repeats add the paused and muted flags.
// The position is the item's saved one and is the same in all three phases, so the reports do not
// move it.
void DownloadPipeline::reportActivity(int phase, const QString &itemId,
                                           const std::optional<QString> &mediaSourceId, const QString &playSessionId,
                                           qint64 positionTicks)
{
    // ordered_json keeps the members in the order in which they are set; the plain json type would
    // sort them by name.
    nlohmann::ordered_json report;
    report["ItemId"] = itemId.toStdString();
    if (mediaSourceId)
        report["MediaSourceId"] = mediaSourceId->toStdString();
    report["PlaySessionId"] = playSessionId.toStdString();
    if (phase == 0)
        report["PlayMethod"] = "Transcode";
    report["PositionTicks"] = positionTicks;
    if (phase == 1) {
        report["IsPaused"] = false;
        report["IsMuted"] = false;
    }
    runDetached(download_detail::sendActivity(m_c.client, phase, std::move(report)), lcDownloads, "a download's activity report");
}

} // namespace tarvo
