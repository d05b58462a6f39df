#pragma once

// What the parts of `ServerDownloadService` share: the texts and margins
// of the pipeline, its failures and the file helpers. Only the service's own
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
// The item as the download notifications name it.
QString notificationLabel(const AggregatedItem &item);
// The friendly text of a background task's failure ("Download failed" without one).
QString nativeFailureText(const std::optional<BackgroundTaskFailure> &failure);

// A transfer's bytes so far and in all, with the rate and the seconds left
// when the engine measures them itself (the background downloader).
using TransferProgress = std::function<void(qint64 received, qint64 total, std::optional<qint64> bytesPerSecond,
                                            std::optional<qint64> etaSeconds)>;

} // namespace download_detail

} // namespace tarvo
