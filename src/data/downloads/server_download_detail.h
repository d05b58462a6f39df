#pragma once

// What the files of `ServerDownloadService` share: the texts and margins
// of the pipeline, its failures, the file helpers, and the records of a
// queued item, a transfer's rate and a native task. Only the service's own
// files include it.

#include "data/downloads/server_download_service.h"

#include "data/books/book_reader_service.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/database/offline_database.h"
#include "data/database/offline_rows.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/download_notification_service.h"
#include "data/downloads/download_rules.h"
#include "data/downloads/storage_path_service.h"
#include "data/models/server_item_records.h"
#include "data/repositories/offline_repository.h"
#include "data/text/error_description.h"
#include "data/tracks/subtitle_track_choice.h"
#include "data/services/connectivity_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include "server_core/errors.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/operation_timeout.h>
#include <async_support/time_limit.h>
#include <server_core/api/image_api.h>
#include <server_core/api/items_api.h>
#include <server_core/api/playback_api.h>
#include <server_core/authorization.h>
#include <server_core/device_info.h>
#include <server_core/http_client.h>
#include <server_core/media_server_client.h>
#include <server_core/server_client_base.h>
#include <server_core/server_transport.h>

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStorageInfo>
#include <QPromise>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include <unistd.h>


namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcDownloads)

namespace download_detail {

inline constexpr qint64 kPipelineMargin = 524288000; // 500 MiB
inline const QString kFullItemFields = QStringLiteral(
    "Chapters,MediaSources,MediaStreams,People,Overview,Genres,UserData,RecursiveItemCount,ChildCount,"
    "ParentLogoItemId,ParentLogoImageTag,DateCreated,ProviderIds,Studios,Taglines,OriginalTitle,RemoteTrailers,"
    "LocalTrailerCount,Trickplay");
inline const QString kWifiText = QStringLiteral("WiFi-only mode enabled. Connect to WiFi to download.");
inline const QString kTimeoutText = QStringLiteral("Download timed out while waiting for transfer completion.");

// A failure of the pipeline's own steps (validation, file system, token).
class PipelineFailure : public std::runtime_error {
public:
    explicit PipelineFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};


int folderWriteError(const QString &path);
std::optional<QString> textOf(const Json &raw, const char *key);
std::optional<std::int64_t> intOf(const AggregatedItem &item, std::string_view key);
// The server a download's row names: the server's own id, as its items
// carry it (the offline sync finds the rows of a server by it); the id the
// item was listed under when the item does not say.
QString rowServerIdOf(const AggregatedItem &item, const QString &fallback);
bool removeTree(const QString &folder, const QString &root);
void removeEmptyUpTo(QString folder, const QString &root);
void removeSidecars(const QString &folder, const QString &base, const QString &root);
void deleteArtifactsWithinRoot(const QString &path, const QString &root);
bool writeFileAtomically(const QString &path, const QByteArray &bytes);
QCoro::Task<> sendActivity(std::shared_ptr<MediaServerClient> client, int phase, nlohmann::ordered_json body);

} // namespace download_detail

struct ServerDownloadService::Queued {
    explicit Queued(AggregatedItem queuedItem) : item(std::move(queuedItem)) {}
    AggregatedItem item;
    DownloadQuality quality = DownloadQuality::original;
    DownloadSource source = DownloadSource::manual;
    QPromise<void> waiter;
    bool waiterDone = false;
    void complete()
    {
        if (waiterDone)
            return;
        waiterDone = true;
        waiter.finish();
    }
};

struct ServerDownloadService::RateTracker {
    std::deque<std::pair<qint64, qint64>> samples; // (time ms, bytes)
    void add(qint64 bytes, qint64 now)
    {
        if (!samples.empty()) {
            if (now - samples.back().first < 500)
                return;
            if (bytes < samples.back().second)
                samples.clear();
        }
        samples.emplace_back(now, bytes);
        while (samples.size() >= 2 && now - samples.front().first > 15000)
            samples.pop_front();
    }
    std::optional<qint64> bytesPerSecond() const
    {
        if (samples.size() < 2)
            return std::nullopt;
        const qint64 span = samples.back().first - samples.front().first;
        if (span < 1000)
            return std::nullopt;
        const double rate = double(samples.back().second - samples.front().second) * 1000.0 / double(span);
        const qint64 rounded = qint64(std::llround(rate));
        return rounded > 0 ? std::optional<qint64>(rounded) : std::nullopt;
    }
    std::optional<qint64> etaSeconds(qint64 received, qint64 total) const
    {
        const std::optional<qint64> rate = bytesPerSecond();
        if (!rate || received >= total)
            return std::nullopt;
        return qint64(std::ceil(double(total - received) / double(*rate)));
    }
    qint64 newest() const { return samples.empty() ? 0 : samples.back().first; }
};

struct ServerDownloadService::NativeOutcome {
    std::optional<DownloadEngineResponse> response;
    std::exception_ptr error;
};

// One download the background downloader carries for this service.
struct ServerDownloadService::NativeContext {
    QString label;
    QString itemId;
    DownloadQuality quality = DownloadQuality::original;
    QString savePath;
    QString url;
    TransferProgress progress;
    QPromise<std::shared_ptr<NativeOutcome>> result;
    bool settled = false;
    QString taskId;

    void settle(std::shared_ptr<NativeOutcome> outcome)
    {
        if (settled)
            return;
        settled = true;
        result.addResult(std::move(outcome));
        result.finish();
    }
    void fail(std::exception_ptr error)
    {
        auto outcome = std::make_shared<NativeOutcome>();
        outcome->error = std::move(error);
        settle(std::move(outcome));
    }
};

} // namespace tarvo
