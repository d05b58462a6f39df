#pragma once

// The download folders stored downloads live in. Files downloaded before the
// folder was changed stay where they are, so the player and the offline image
// reads accept files below the current folder and below every earlier folder
// a stored download names.

#include "data/database/offline_rows.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

// The download folder a file lies in: the nearest folder above it holding
// the marker this application writes into every folder it downloads to;
// none for a file anywhere else (links and dots resolved first).
std::optional<QString> downloadRootOf(const QString &filePath);

// The folders the rows' media files and artwork lie in, each once, in the
// rows' order. Folders already looked up are remembered.
class KnownDownloadRoots {
public:
    QStringList rootsOf(const QList<DownloadedItem> &rows);
    // The same for the rows and more files (container posters).
    QStringList rootsOf(const QList<DownloadedItem> &rows, const QStringList &moreFiles);

    // A folder the offline store named for a download it holds (its file
    // looked up there), kept for the process: the player opens that
    // download before the download catalogue has been read.
    void remember(const QString &root);
    QStringList remembered() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, std::optional<QString>> m_byFolder;
    QStringList m_remembered;
};

class OfflineProvidersHolder;
class StoragePathService;

// The folders the player may open local files in, asked at each open: the
// download folder chosen now, the folders the download catalogue's rows lie
// in, and those the offline store named (it may play a download before the
// catalogue is read).
class DownloadedMediaFolders {
public:
    struct Parts {
        // None in a run without it; the run's only while it lasts.
        std::weak_ptr<StoragePathService> storage;
        std::shared_ptr<KnownDownloadRoots> known;
        std::shared_ptr<OfflineProvidersHolder> providers;
    };
    explicit DownloadedMediaFolders(Parts parts);
    QStringList now() const;

private:
    Parts m_parts;
};

} // namespace tarvo
