#pragma once

// What follows a completed download, each step best-effort within its time
// limit: the item's artwork, a song's lyrics and the rows of its album,
// series or season (with their artwork), the completion notification once
// the batch is over, then the subtitle sidecars. Only the service's own
// files include it.

#include "data/downloads/server_download_service.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class DownloadLedger;
class HttpClient;

class DownloadFollowUp {
public:
    DownloadFollowUp(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                     std::shared_ptr<HttpClient> http);

    // The file `fileName` in `folder` holds the completed item `full`.
    QCoro::Task<> run(QString folder, QString fileName, AggregatedItem full, QString filePath);

private:
    QCoro::Task<> populateOfflineAssets(AggregatedItem item);
    QCoro::Task<> downloadImages(AggregatedItem item);
    QCoro::Task<> downloadLyrics(AggregatedItem item);
    QCoro::Task<> ensureParentContainers(AggregatedItem item);
    // The folder of an item's artwork and lyrics; none for an id that may
    // not name a folder.
    QCoro::Task<std::optional<QString>> artworkFolder(QString id);
    // Stores the row of an album, series or season that has none yet (`fill`
    // completes it from the container's item), then fetches its artwork.
    using ContainerRowFill = std::function<void(DownloadedItemsCompanion &, const AggregatedItem &)>;
    struct ContainerTexts {
        const char *artwork; // the artwork task's name in the log
        const char *notStored;
    };
    QCoro::Task<> storeContainer(QString containerId, QString serverId, ContainerRowFill fill, ContainerTexts texts);
    // The container's item from the server when no row of it exists yet.
    QCoro::Task<std::optional<AggregatedItem>> newContainer(QString containerId, QString serverId);
    QCoro::Task<> downloadExternalSubtitles(AggregatedItem item, QString folder, QString base);
    QCoro::Task<bool> fetchToFile(QString url, QString path);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
