#pragma once

// What the downloads screens read of the offline database, each a model that
// follows its watched query from its first read on: the completed downloads
// split into media items and container posters, the storage total, and the
// downloaded episodes of one series.

#include "data/database/offline_rows.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QList>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <mutex>

namespace tarvo {

class OfflineRepository;

struct DownloadCatalog {
    // Completed rows with a media file of a media type, in input order.
    QList<DownloadedItem> items;
    // Item id to local poster path of the other completed rows with a poster.
    QHash<QString, QString> containerPosters;
};

DownloadCatalog partitionDownloadCatalog(const QList<DownloadedItem> &rows);

// The latest value of one watched query; loaded is false until the first one.
class OfflineProviderBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    bool loaded() const { return m_loaded; }

signals:
    void changed();

protected:
    explicit OfflineProviderBase(std::shared_ptr<OfflineRepository> repository);
    ~OfflineProviderBase() override;
    // Starts following once; later calls do nothing.
    void ensureStarted();
    virtual QCoro::Task<> follow(FlowTicket alive) = 0;
    void markLoaded();

    std::shared_ptr<OfflineRepository> m_repository;

private:
    bool m_loaded = false;
    bool m_started = false;
    FlowGeneration m_lifetime;
};

class DownloadCatalogProvider final : public OfflineProviderBase {
    Q_OBJECT
public:
    explicit DownloadCatalogProvider(std::shared_ptr<OfflineRepository> repository);
    const DownloadCatalog &catalog();

private:
    QCoro::Task<> follow(FlowTicket alive) override;
    DownloadCatalog m_catalog;
};

class StorageUsedProvider final : public OfflineProviderBase {
    Q_OBJECT
    Q_PROPERTY(qint64 bytes READ bytes NOTIFY changed)
public:
    explicit StorageUsedProvider(std::shared_ptr<OfflineRepository> repository);
    qint64 bytes();

private:
    QCoro::Task<> follow(FlowTicket alive) override;
    qint64 m_bytes = 0;
};

class DownloadedEpisodesProvider final : public OfflineProviderBase {
    Q_OBJECT
public:
    DownloadedEpisodesProvider(std::shared_ptr<OfflineRepository> repository, QString seriesId);
    // By season number, then episode number.
    const QList<DownloadedItem> &episodes();

private:
    QCoro::Task<> follow(FlowTicket alive) override;
    QString m_seriesId;
    QList<DownloadedItem> m_episodes;
};

// The providers of the process; the episode ones one per series id, kept once made.
class OfflineProviders {
public:
    explicit OfflineProviders(std::shared_ptr<OfflineRepository> repository);
    DownloadCatalogProvider &downloadedCatalog() { return m_catalog; }
    StorageUsedProvider &storageUsed() { return m_storage; }
    DownloadedEpisodesProvider &downloadedEpisodes(const QString &seriesId);

private:
    std::shared_ptr<OfflineRepository> m_repository;
    DownloadCatalogProvider m_catalog;
    StorageUsedProvider m_storage;
    QHash<QString, std::shared_ptr<DownloadedEpisodesProvider>> m_episodes;
};

// The process's providers for what is made once at start-up and reads them
// at times (the player's download folders at each open), and for the
// registry's entry: made on the first ask, from any thread.
class OfflineProvidersHolder {
public:
    explicit OfflineProvidersHolder(std::shared_ptr<OfflineRepository> repository);
    std::shared_ptr<OfflineProviders> current();

private:
    std::shared_ptr<OfflineRepository> m_repository;
    std::mutex m_mutex;
    std::shared_ptr<OfflineProviders> m_providers;
};

} // namespace tarvo
