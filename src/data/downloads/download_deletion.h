#pragma once

// Deleting downloads: an item's file, sidecars and artwork, a season's or
// series' episodes, the season and series rows an episode leaves empty, and
// every download's files at once. Nothing outside the offline root is
// touched. Only the service's own files include it.

#include "data/downloads/server_download_service.h"

#include <QString>
#include <QStringList>

namespace tarvo {

class DownloadLedger;

class DownloadDeletion {
public:
    DownloadDeletion(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators);

    // The file, its sidecars and the folders it leaves empty.
    QCoro::Task<> deleteFileArtifacts(QString path);
    QCoro::Task<> deleteItemImages(QStringList ids);
    // The season and series rows (and artwork) the episode leaves without episodes.
    QCoro::Task<> cleanupEpisodeContainers(AggregatedItem episode, QString imageFolder);
    // True when every file of the item is gone.
    QCoro::Task<bool> deleteDownloadedFiles(AggregatedItem item);
    // Every download's file and row; whole folders only in a root this
    // application made. False when the service went meanwhile.
    QCoro::Task<bool> deleteEverything();

private:
    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
};

} // namespace tarvo
