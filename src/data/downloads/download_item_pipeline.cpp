// The download service's per-item pipeline: the full item, the transfer, its
// progress and transcode status, and what follows completion (images,
// lyrics, parent containers, subtitles).

#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

// ---- the pipeline ----

QCoro::Task<AggregatedItem> ServerDownloadService::ensureFullItem(AggregatedItem item)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        const QString id = item.id();
        std::optional<QString> fields = download_detail::kFullItemFields;
        Json answer = co_await client->itemsApi().getItem(id, std::move(fields));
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

QCoro::Task<> ServerDownloadService::downloadItemNow(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString id = item.id();
    if (gateBlocks())
        co_return;
    if (const auto record = m_progress.constFind(id); record != m_progress.constEnd()) {
        if (!record->error && !record->queued)
            co_return;
        if (record->error)
            m_progress.remove(id);
    }
    if (gateBlocks())
        co_return;
    std::shared_ptr<CancelToken> token = m_tokens.value(id);
    if (!token) {
        token = CancelToken::create();
        m_tokens.insert(id, token);
    }
    const auto leaveCancelled = [this, id] {
        m_progress.remove(id);
        m_tokens.remove(id);
        notifyListeners();
        finalCleanup(id);
    };

    // Refusals before anything is written.
    if (!wifiPolicyAllows()) {
        storeFailed(id, item.name(), quality, download_detail::kWifiText);
        emitError(item.name(), download_detail::kWifiText);
        m_tokens.remove(id);
        notifyListeners();
        co_return;
    }
    if (token->isCancelled()) {
        leaveCancelled();
        co_return;
    }
    // An id that cannot name a folder is never written anywhere.
    if (!rules::isSafeId(id)) {
        const QString text = QStringLiteral("The item's id cannot name a download folder");
        storeFailed(id, item.name(), quality, text);
        emitError(item.name(), text);
        m_tokens.remove(id);
        notifyListeners();
        co_return;
    }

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
        fullItem = fetched;
        if (token->isCancelled()) {
            leaveCancelled();
            co_return;
        }
        const AggregatedItem &full = *fullItem;
        const qint64 estimate = estimateDownloadSizeBytes(full, quality);
        const std::optional<QString> refusal = co_await storageRefusal(estimate);
        if (!alive)
            co_return;
        if (refusal) {
            storeFailed(id, item.name(), quality, *refusal);
            emitError(item.name(), *refusal);
            const QString label = notificationLabel(full);
            const QString refusalText = *refusal;
            runDetached(m_c.notifications->showError(refusalText, label, othersActive(id)), lcDownloads,
                        "the download error notification");
            notifyListeners();
            finalCleanup(id);
            co_return;
        }
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        root = co_await storage->getOfflineRoot();
        if (!alive)
            co_return;
        const std::optional<qint64> free = m_c.device->freeBytes(root);
        if (free && *free < estimate + download_detail::kPipelineMargin) {
            const QString text = QStringLiteral("Not enough free space in ") + root + QStringLiteral(". Needs about ")
                                 + formatBytes(estimate + download_detail::kPipelineMargin) + QStringLiteral(", ")
                                 + formatBytes(*free) + QStringLiteral(" available.");
            storeFailed(id, item.name(), quality, text);
            emitError(item.name(), text);
            notifyListeners();
            finalCleanup(id);
            co_return;
        }
        m_reserved.insert(id, estimate);

        const QString folder = rules::subFolder(full);
        name = rules::fileName(full, quality);
        folderPath = root + QLatin1Char('/') + folder;
        filePath = folderPath + QLatin1Char('/') + name;
        if (!rules::isStrictlyInside(filePath, root))
            throw download_detail::PipelineFailure(QStringLiteral("The item's name leads outside the download folder"));
        const QString markerPath = root + QLatin1Char('/') + QString::fromLatin1(kRootMarker);
        const QString folderToMake = folderPath;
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
        rowWritten = true;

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
        m_progress.insert(id, running);
        const QString label = notificationLabel(full);
        {
            const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
            const QString shownLabel = label;
            co_await notifications->showProgress(m_batchFinished, m_batchTotal, shownLabel, running.progress);
            if (!alive)
                co_return;
        }
        notifyListeners();

        if (quality != DownloadQuality::original && rules::isTranscodable(full))
            playSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (playSessionId && m_c.preferences->get(D::reportDownloadsAsActivity))
            activitySessionId = playSessionId;
        mediaSourceId = rules::primaryMediaSourceId(full);
        positionTicks = full.playbackPositionTicks().value_or(0);

        rules::DownloadOrigin origin{m_c.client->baseUrl(), token_, m_c.client->deviceInfo().deviceId};
        const QString primary = rules::primaryDownloadUrl(origin, id, full, quality, playSessionId);
        if (playSessionId)
            startTranscodePoll(id, *playSessionId);
        const HeaderList headers = rules::downloadRequestHeaders(token_, serverUserAgent());
        if (activitySessionId) {
            reportActivity(0, id, mediaSourceId, *activitySessionId, positionTicks);
            const QString session = *activitySessionId;
            activityTimer = m_c.clock->repeating(10s, [this, id, mediaSourceId, session, positionTicks] {
                reportActivity(1, id, mediaSourceId, session, positionTicks);
            });
        }

        const TransferProgress progress = [this, id, name, quality, estimate, label](
                                              qint64 received, qint64 total, std::optional<qint64> rate,
                                              std::optional<qint64> eta) {
            onProgress(id, name, quality, estimate, label, received, total, rate, eta);
        };
        std::optional<DownloadEngineResponse> response;
        std::exception_ptr first;
        std::exception_ptr last;
        // Set once for the item: the background downloader unless the server
        // is on the legacy-TLS list or rejected its handshake.
        const auto native = std::make_shared<bool>(m_c.coordinator && !serverNeedsLegacyTls());
        try {
            response = co_await transferAttempt(primary, token, headers, full, estimate, progress, quality, filePath,
                                                native);
        } catch (...) {
            first = std::current_exception();
        }
        if (!alive)
            co_return;
        if (first) {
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
                for (const QString &url : further) {
                    // A failure to write ends the loop at once (it is thrown on).
                    try {
                        response = co_await transferAttempt(url, token, headers, full, estimate, progress, quality,
                                                            filePath, native);
                    } catch (const HttpClientException &e) {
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

        DownloadProgress finalizing;
        finalizing.itemId = id;
        finalizing.itemName = name;
        finalizing.progress = 1;
        finalizing.bytesReceived = m_progress.value(id).bytesReceived;
        finalizing.quality = quality;
        m_progress.insert(id, finalizing);
        {
            const std::optional<double> one = 1.0;
            co_await repository->updateDownloadStatus(id, 1, one);
            if (!alive)
                co_return;
        }
        notifyListeners();

        const QString path = filePath;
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
        if (finding)
            throw download_detail::PipelineFailure(*finding);
        if (rules::isBook(full)) {
            const std::optional<QByteArray> disposition = response->header("content-disposition");
            const std::optional<QByteArray> contentType = response->header("content-type");
            const std::optional<QString> renamed = rules::correctedBookPath(
                filePath, disposition ? std::optional<QString>(QString::fromUtf8(*disposition)) : std::nullopt,
                contentType ? std::optional<QString>(QString::fromUtf8(*contentType)) : std::nullopt);
            if (renamed) {
                if (QFileInfo::exists(*renamed))
                    QFile::remove(*renamed);
                if (!QFile::rename(filePath, *renamed))
                    throw download_detail::PipelineFailure(QStringLiteral("Cannot rename the downloaded book"));
                filePath = *renamed;
                name = QFileInfo(filePath).fileName();
            }
        }
        const qint64 size = QFileInfo(filePath).size();
        {
            const std::optional<QString> local = filePath;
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
        m_progress.insert(id, completed);
        notifyListeners();
        runDetached(runPostCompletion(folderPath, name, full, filePath), lcDownloads, "a download's follow-up steps");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    activityTimer.reset();
    if (activitySessionId)
        reportActivity(2, id, mediaSourceId, *activitySessionId, positionTicks);
    if (!failure) {
        finalCleanup(id);
        co_return;
    }

    // Which failure it was.
    bool cancelled = false;
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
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
        text = rules::friendlyDownloadFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        text = QStringLiteral("Download failed");
    }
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
        co_await deleteItemImages(ids);
        if (!alive)
            co_return;
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->deleteItem(id);
        if (!alive)
            co_return;
        if (fullItem && fullItem->rawType() == "Episode") {
            const std::shared_ptr<StoragePathService> storage = m_c.storage;
            const QString images = co_await storage->getImageCacheDir();
            if (!alive)
                co_return;
            co_await cleanupEpisodeContainers(*fullItem, images);
            if (!alive)
                co_return;
        }
        const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
        co_await notifications->dismiss();
        if (!alive)
            co_return;
        m_progress.remove(id);
        finalCleanup(id);
        co_return;
    }
    const QString doomed = filePath;
    const QString rootFolder = root;
    if (!doomed.isEmpty()) {
        // The partial file and its sidecars go; the folder stays.
        QFuture<void> removing = QtConcurrent::run([doomed, rootFolder] {
            if (!rules::isStrictlyInside(doomed, rootFolder))
                return;
            QFile::remove(doomed);
            QFile::remove(doomed + QStringLiteral(".part"));
            const QFileInfo info(doomed);
            download_detail::removeSidecars(info.absolutePath(), rules::baseName(info.fileName()), rootFolder);
        });
        co_await removing;
        if (!alive)
            co_return;
    }
    storeFailed(id, item.name(), quality, text);
    if (rowWritten) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::optional<double> keep;
        const std::optional<QString> error = text;
        try {
            co_await repository->updateDownloadStatus(id, 3, keep, error);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a failed download's status was not stored:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    const QString label = fullItem ? notificationLabel(*fullItem) : item.name();
    runDetached(m_c.notifications->showError(text, label, othersActive(id)), lcDownloads,
                "the download error notification");
    emitError(item.name(), text);
    finalCleanup(id);
}

void ServerDownloadService::finalCleanup(const QString &itemId)
{
    m_tokens.remove(itemId);
    m_persistedMark.remove(itemId);
    m_notifiedMark.remove(itemId);
    m_lastSample.remove(itemId);
    m_rates.remove(itemId);
    m_transcodePolls.remove(itemId);
    m_transcodeProgress.remove(itemId);
    m_transcodeEta.remove(itemId);
    notifyListeners();
}

void ServerDownloadService::reportActivity(int phase, const QString &itemId,
                                           const std::optional<QString> &mediaSourceId, const QString &playSessionId,
                                           qint64 positionTicks)
{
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

// ---- progress ----

void ServerDownloadService::onProgress(const QString &itemId, const QString &fileName, DownloadQuality quality,
                                       qint64 estimate, const QString &label, qint64 received, qint64 total,
                                       std::optional<qint64> engineRate, std::optional<qint64> engineEta)
{
    double fraction = -1;
    if (total >= 1)
        fraction = double(received) / double(total);
    else if (quality == DownloadQuality::original && estimate >= 1)
        fraction = double(received) / double(estimate);
    if (fraction >= 0)
        fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction < 0) {
        if (const auto transcode = m_transcodeProgress.constFind(itemId); transcode != m_transcodeProgress.constEnd())
            fraction = *transcode;
    }
    if (fraction >= 1.0)
        fraction = 0.99;

    const qint64 now = m_c.clock->elapsedMs();
    const bool tracked = quality == DownloadQuality::original && total > 0;
    std::shared_ptr<RateTracker> tracker;
    if (tracked) {
        tracker = m_rates.value(itemId);
        if (!tracker) {
            tracker = std::make_shared<RateTracker>();
            m_rates.insert(itemId, tracker);
        }
        tracker->add(received, now);
        if (!m_rateExpiry || !m_rateExpiry->isActive())
            m_rateExpiry = m_c.clock->repeating(2s, [this] { expireStaleRates(); });
    }
    if (fraction >= 0 && fraction < 0.99) {
        const auto last = m_lastSample.constFind(itemId);
        if (last != m_lastSample.constEnd() && fraction - last->second < 0.01 && now - last->first < 2000)
            return;
    }
    m_lastSample.insert(itemId, {now, fraction});
    std::optional<qint64> eta = engineEta;
    if (const auto transcode = m_transcodeEta.constFind(itemId); transcode != m_transcodeEta.constEnd())
        eta = *transcode;
    std::optional<qint64> rate;
    if (tracked) {
        rate = engineRate ? engineRate : tracker->bytesPerSecond();
        if (!eta)
            eta = tracker->etaSeconds(received, total);
    }
    DownloadProgress record;
    record.itemId = itemId;
    record.itemName = fileName;
    record.progress = fraction;
    record.bytesReceived = received;
    record.quality = quality;
    record.totalBytes = total >= 1 ? total : 0;
    record.bytesPerSecond = rate;
    record.etaSeconds = eta;
    m_progress.insert(itemId, record);

    const auto passes = [&](QHash<QString, double> &marks, double step) {
        const auto mark = marks.constFind(itemId);
        if (mark != marks.constEnd() && fraction < 0.99 && fraction - *mark < step)
            return false;
        marks.insert(itemId, fraction);
        return true;
    };
    if (passes(m_persistedMark, 0.05)) {
        const std::optional<double> stored = std::clamp(fraction, 0.0, 1.0);
        runDetached(m_c.repository->updateDownloadStatus(itemId, 1, stored), lcDownloads, "a download's progress");
    }
    if (passes(m_notifiedMark, 0.02))
        runDetached(m_c.notifications->showProgress(m_batchFinished, m_batchTotal, label, fraction), lcDownloads,
                    "the download progress notification");
    notifyListeners();
}

void ServerDownloadService::expireStaleRates()
{
    if (m_rates.isEmpty()) {
        m_rateExpiry.reset();
        return;
    }
    const qint64 now = m_c.clock->elapsedMs();
    bool replaced = false;
    for (auto it = m_rates.cbegin(); it != m_rates.cend(); ++it) {
        auto record = m_progress.find(it.key());
        if (record == m_progress.end() || !record->bytesPerSecond)
            continue;
        if (now - (*it)->newest() >= 5000) {
            record->bytesPerSecond.reset();
            record->etaSeconds.reset();
            replaced = true;
        }
    }
    if (replaced)
        notifyListeners();
}

// ---- transcode status ----

void ServerDownloadService::startTranscodePoll(const QString &itemId, const QString &playSessionId)
{
    m_transcodePolls.remove(itemId);
    std::shared_ptr<Timer> timer = m_c.clock->repeating(4s, [this, itemId, playSessionId] {
        runDetached(pollTranscode(itemId, playSessionId), lcDownloads, "a transcode status poll");
    });
    m_transcodePolls.insert(itemId, std::move(timer));
}

QCoro::Task<> ServerDownloadService::pollTranscode(QString itemId, QString playSessionId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = QStringLiteral("/Velkora/Transcodes/Mine");
    request.responseType = ResponseType::json;
    request.headers = rules::downloadRequestHeaders(m_c.client->accessToken(), serverUserAgent());
    request.setHeader("Accept", "application/json");
    Json answer;
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return;
        answer = response.data();
        if (!answer.is_null() && !answer.is_array())
            throw std::runtime_error("not a list");
    } catch (...) {
        qCInfo(lcDownloads) << "the server's transcodes could not be read, their poll stops:" << failureReason();
        if (alive)
            m_transcodePolls.remove(itemId);
        co_return;
    }
    if (!m_transcodePolls.contains(itemId))
        co_return;
    const Json *entry = nullptr;
    if (answer.is_array()) {
        for (const Json &each : answer) {
            if (each.is_object() && download_detail::textOf(each, "PlaySessionId") == playSessionId) {
                entry = &each;
                break;
            }
        }
    }
    if (!entry)
        co_return;
    std::optional<double> completion;
    if (const auto c = entry->find("CompletionPercentage"); c != entry->end() && c->is_number())
        completion = c->get<double>();
    const auto ticks = [entry](const char *key) -> qint64 {
        const auto v = entry->find(key);
        return v != entry->end() && v->is_number() ? qint64(v->get<double>()) : 0;
    };
    const qint64 position = ticks("PositionTicks");
    const qint64 runtime = ticks("RuntimeTicks");
    std::optional<qint64> elapsed;
    if (const std::optional<QString> start = download_detail::textOf(*entry, "StartTime")) {
        const QDateTime started = QDateTime::fromString(*start, Qt::ISODateWithMs);
        if (started.isValid())
            elapsed = started.toUTC().secsTo(m_c.clock->now().toUTC());
    }
    std::optional<qint64> eta;
    if (elapsed && *elapsed >= 1 && position >= 1 && runtime > position)
        eta = qint64(std::llround(double(runtime - position) / (double(position) / double(*elapsed))));
    else if (elapsed && *elapsed >= 1 && completion && *completion > 0)
        eta = qint64(std::llround(double(*elapsed) * (100.0 - *completion) / *completion));
    if (!completion && !eta)
        co_return;
    if (completion)
        m_transcodeProgress.insert(itemId, std::clamp(*completion / 100.0, 0.0, 0.98));
    if (eta && *eta >= 0)
        m_transcodeEta.insert(itemId, *eta);
    auto record = m_progress.find(itemId);
    if (record != m_progress.end() && !record->complete && !record->error) {
        if (m_transcodeProgress.contains(itemId))
            record->progress = m_transcodeProgress.value(itemId);
        if (m_transcodeEta.contains(itemId))
            record->etaSeconds = m_transcodeEta.value(itemId);
        notifyListeners();
    }
}

// ---- after completion ----

QCoro::Task<> ServerDownloadService::runPostCompletion(QString folder, QString fileName, AggregatedItem full,
                                                       QString filePath)
{
    (void)filePath;
    const FlowTicket alive = m_lifetime.join(this);
    ++m_batchFinished;
    m_batchSeriesNames.append(full.rawType() == "Episode" ? full.seriesName() : std::nullopt);
    const QString base = rules::baseName(fileName);
    const std::shared_ptr<Clock> clock = m_c.clock;
    try {
        QCoro::Task<> assets = populateOfflineAssets(full);
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(assets), "offline assets");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's offline assets were not all stored:" << failureReason();
    }
    if (!alive)
        co_return;
    if (m_batchTotal < 2 || m_batchFinished >= m_batchTotal) {
        QSet<QString> names;
        bool anyNone = false;
        for (const std::optional<QString> &n : m_batchSeriesNames) {
            if (n)
                names.insert(*n);
            else
                anyNone = true;
        }
        std::optional<QString> series;
        if (names.size() == 1 && !anyNone)
            series = *names.cbegin();
        const int count = m_batchTotal < 2 ? 0 : m_batchFinished;
        const QString label = notificationLabel(full);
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
        QCoro::Task<> subtitles = downloadExternalSubtitles(full, folder, base);
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(subtitles), "subtitles");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's subtitles were not all stored:" << failureReason();
    }
}

QCoro::Task<> ServerDownloadService::populateOfflineAssets(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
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

QCoro::Task<bool> ServerDownloadService::fetchToFile(QString url, QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = url;
    request.responseType = ResponseType::bytes;
    // The credentials go only to the server's own origin.
    const QUrl target(url);
    const QUrl base(m_c.client->baseUrl());
    if (target.isRelative() || isSameOrigin(target, base))
        request.headers = rules::authHeaders(m_c.client->accessToken());
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return false;
        const QByteArray body = response.rawBody;
        QFuture<bool> writing = QtConcurrent::run([path, body] { return download_detail::writeFileAtomically(path, body); });
        const bool written = co_await writing;
        co_return written;
    } catch (...) {
        qCInfo(lcDownloads) << "a download's extra file was not fetched:" << failureReason();
        co_return false;
    }
}

QCoro::Task<> ServerDownloadService::downloadImages(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const QString id = item.id();
        if (!rules::isSafeId(id))
            co_return;
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        const QString images = co_await storage->getImageCacheDir();
        if (!alive)
            co_return;
        const QString folder = images + QLatin1Char('/') + id;
        QFuture<bool> making = QtConcurrent::run([folder] { return QDir().mkpath(folder); });
        const bool made = co_await making;
        if (!alive || !made)
            co_return;
        ImageApi &api = m_c.client->imageApi();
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
            std::optional<QString> OfflineRepository::ImagePaths::*column;
        };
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
            if (stored)
                paths.*image.column = path;
        }
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->setImagePaths(id, std::move(paths));
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's artwork was not stored:" << failureReason();
    }
}

QCoro::Task<> ServerDownloadService::downloadLyrics(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const QString id = item.id();
        if (!rules::isSafeId(id))
            co_return;
        const std::shared_ptr<MediaServerClient> client = m_c.client;
        const Json answer = co_await client->itemsApi().getLyrics(id);
        if (!alive)
            co_return;
        const auto lyrics = answer.is_object() ? answer.find("Lyrics") : answer.end();
        if (!answer.is_object() || lyrics == answer.end() || !lyrics->is_array() || lyrics->empty())
            co_return;
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        const QString images = co_await storage->getImageCacheDir();
        if (!alive)
            co_return;
        const QString folder = images + QLatin1Char('/') + id;
        const QByteArray bytes = QByteArray::fromStdString(answer.dump());
        QFuture<bool> writing = QtConcurrent::run([folder, bytes] {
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

QCoro::Task<> ServerDownloadService::ensureParentContainers(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString serverId = download_detail::rowServerIdOf(item, m_c.serverId);
    const std::string_view type = item.rawType();
    if (type == "Audio" || type == "AudioBook") {
        const std::optional<QString> albumId = item.albumId();
        if (!albumId || albumId->isEmpty())
            co_return;
        try {
            const std::optional<AggregatedItem> album = co_await newContainer(*albumId, serverId);
            if (!alive || !album)
                co_return;
            DownloadedItemsCompanion row =
                parentContainerRow(*albumId, *album, serverId, album->type().value_or(QStringLiteral("MusicAlbum")));
            co_await repository->upsertItem(std::move(row));
            if (!alive)
                co_return;
            runDetached(downloadImages(*album), lcDownloads, "an album's artwork");
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "an album's row was not stored:" << failureReason();
        }
        co_return;
    }
    if (type != "Episode")
        co_return;
    if (const std::optional<QString> seriesId = item.seriesId(); seriesId && !seriesId->isEmpty()) {
        try {
            const std::optional<AggregatedItem> series = co_await newContainer(*seriesId, serverId);
            if (!alive)
                co_return;
            if (series) {
                DownloadedItemsCompanion row = parentContainerRow(*seriesId, *series, serverId, QStringLiteral("Series"));
                row.seriesName = series->name();
                co_await repository->upsertItem(std::move(row));
                if (!alive)
                    co_return;
                runDetached(downloadImages(*series), lcDownloads, "a series' artwork");
            }
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a series' row was not stored:" << failureReason();
        }
    }
    if (const std::optional<QString> seasonId = item.seasonId(); seasonId && !seasonId->isEmpty()) {
        try {
            const std::optional<AggregatedItem> season = co_await newContainer(*seasonId, serverId);
            if (!alive)
                co_return;
            if (season) {
                DownloadedItemsCompanion row = parentContainerRow(*seasonId, *season, serverId, QStringLiteral("Season"));
                row.seriesId = item.seriesId();
                row.seriesName = item.seriesName();
                row.seasonName = season->name();
                co_await repository->upsertItem(std::move(row));
                if (!alive)
                    co_return;
                runDetached(downloadImages(*season), lcDownloads, "a season's artwork");
            }
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a season's row was not stored:" << failureReason();
        }
    }
}

QCoro::Task<std::optional<AggregatedItem>> ServerDownloadService::newContainer(QString containerId, QString serverId)
{
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<DownloadedItem> existing = co_await repository->getItem(containerId);
    if (existing)
        co_return std::nullopt;
    Json answer = co_await client->itemsApi().getItem(containerId);
    if (!answer.is_object())
        co_return std::nullopt;
    co_return AggregatedItem(containerId, serverId, std::move(answer));
}

QCoro::Task<> ServerDownloadService::downloadExternalSubtitles(AggregatedItem item, QString folder, QString base)
{
    const FlowTicket alive = m_lifetime.join(this);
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
        const bool external = stream.value("IsExternal", false) == true
                              || stream.value("SupportsExternalStream", false) == true;
        if (!external)
            continue;
        const auto indexValue = stream.find("Index");
        const qint64 index = indexValue != stream.end() && indexValue->is_number_integer() ? indexValue->get<qint64>() : 0;
        const QString codec = canonicalSubtitleCodec(download_detail::textOf(stream, "Codec"));
        QString url = download_detail::textOf(stream, "DeliveryUrl").value_or(QString());
        if (url.isEmpty())
            url = QStringLiteral("/Videos/") + item.id() + QLatin1Char('/') + sourceId.value_or(QString())
                  + QStringLiteral("/Subtitles/") + QString::number(index) + QStringLiteral("/0/Stream.") + codec;
        if (!url.startsWith(QLatin1String("http")))
            url = m_c.client->baseUrl() + url;
        const QString path = folder + QLatin1Char('/') + base + QStringLiteral("_sub_") + QString::number(index)
                             + QLatin1Char('.') + codec;
        co_await fetchToFile(url, path);
        if (!alive)
            co_return;
    }
}

} // namespace tarvo
