#pragma once

// The download service as the item pages use it: what is queued, running,
// finished or failed per item and per batch (a season, a series, a
// collection queued under its page's item), and the requests that queue,
// cancel and delete downloads. Every change notifies `changed`.

#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tarvo {

class AppLocalizations;

// One item's download as the service remembers it.
struct DownloadProgress {
    QString itemId;
    QString itemName;
    // Fraction done; negative while the total size is unknown.
    double progress = 0;
    std::int64_t bytesReceived = 0;
    bool complete = false;
    // Set when the download failed (may be empty text).
    std::optional<QString> error;
    DownloadQuality quality = DownloadQuality::original;
    // Waiting in the queue, or still preparing.
    bool queued = false;
    // Expected size (0 when unknown), the current rate and the seconds left.
    std::int64_t totalBytes = 0;
    std::optional<std::int64_t> bytesPerSecond;
    std::optional<std::int64_t> etaSeconds;

    // Neither finished nor failed.
    bool active() const { return !complete && !error; }
    bool operator==(const DownloadProgress &) const = default;
};

// A batch under one owner while any of its entries is active.
struct DownloadBatchProgress {
    // The first running entry in batch order, else the first queued one.
    DownloadProgress current;
    // Entries that are not active (finished, failed or never started).
    int settled = 0;
    int size = 0;
    bool operator==(const DownloadBatchProgress &) const = default;
};

class DownloadService : public QObject {
    Q_OBJECT
public:
    explicit DownloadService(QObject *parent = nullptr) : QObject(parent) {}
    ~DownloadService() override = default;

    // Every queued, running, finished and failed download still remembered.
    virtual QHash<QString, DownloadProgress> activeDownloads() const = 0;
    // None when the owner has no batch with an active entry.
    virtual std::optional<DownloadBatchProgress> batchProgressFor(const QString &ownerId) const = 0;
    // Whether the item (or, for a series, season or album, any of its
    // children) is downloaded completely.
    virtual bool hasDownloadedFiles(const QString &itemId) const = 0;

    // Queue requests: they return at once; progress follows through changed.
    virtual void downloadItem(const AggregatedItem &item, DownloadQuality quality) = 0;
    virtual void downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality, const QString &ownerId) = 0;
    virtual void downloadAlbum(const AggregatedItem &album, DownloadQuality quality) = 0;
    virtual void cancelDownload(const QString &itemId) = 0;
    virtual void cancelBatch(const QString &ownerId) = 0;
    // True when every file of the item is gone.
    virtual QCoro::Task<bool> deleteDownloadedFiles(AggregatedItem item) = 0;
    // Each item's files in turn; true when every deletion succeeded.
    QCoro::Task<bool> deleteDownloadedItems(QList<AggregatedItem> items);

    // What a season, series or collection would download: a series' episodes
    // (one season's with a season id) or a collection's playable items, from
    // the item's own server. Fails with the server's error.
    virtual QCoro::Task<QList<AggregatedItem>> fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                             std::optional<QString> seasonId) = 0;
    virtual QCoro::Task<QList<AggregatedItem>> fetchBoxSetPlayableItems(AggregatedItem collection) = 0;

    // Ids whose download is queued or running.
    QSet<QString> inFlightItemIds() const;
    // The downloads as the downloads screens list them: every entry in the
    // order it first appeared, the running batch's size and how many of it
    // are over, and how each item was asked for.
    struct Overview {
        QList<DownloadProgress> entries;
        int batchTotal = 0;
        int batchFinished = 0;
        QHash<QString, DownloadSource> sources;
    };
    virtual Overview overview() const;
    // Cancels every queued and running download.
    virtual void cancelAll() = 0;
    // Cancels everything, then deletes every downloaded file and row.
    virtual QCoro::Task<> clearAllDownloads() = 0;

signals:
    // At most once per 80 ms, after the state changed.
    void changed();
    // One line per failure: the item's name, ": " and the failure's text.
    void downloadFailed(const QString &line);
};

// Says that downloads started once the service has really begun one of
// them (running or already finished), never for one it refused first: a
// refusal (Wi-Fi only, the storage limit, no space) only fails. A newer
// announcement replaces the one still waiting.
class DownloadStartAnnouncement : public QObject {
    Q_OBJECT
public:
    using Tell = std::function<void(const QString &)>;
    explicit DownloadStartAnnouncement(QObject *parent = nullptr) : QObject(parent) {}
    void announce(DownloadService *service, QStringList itemIds, QString text, Tell tell);
    bool waiting() const { return !m_ids.isEmpty(); }

private:
    void check();
    QPointer<DownloadService> m_service;
    QMetaObject::Connection m_watch;
    QStringList m_ids;
    QString m_text;
    Tell m_tell;
};

// The texts and states of a Download button.
namespace download_texts {

// "Finalizing…" from 0.99, "Queued", "45%", "1.5 MB" or "…" with the total unknown.
QString progressText(const DownloadProgress &progress, const AppLocalizations &l10n);
// "3/10 · 45%", "2/3" with the running entry's total unknown.
QString batchLabel(const DownloadBatchProgress &batch);

// What the Download button shows and does.
struct DownloadButtonState {
    enum class Press { openOptions, cancelDownload, cancelBatch, retry };
    QString label;
    QString icon;
    bool lit = false;
    quint32 litColor = 0;
    Press press = Press::openOptions;
    // Retry: the failure's text, shown before the options open again.
    QString error;
    bool operator==(const DownloadButtonState &) const = default;
};
// entry: the item's own download; batch: the batch the item owns;
// downloaded: the offline copy is complete; accent: the theme's accent.
// withRetry: false for the compact row form, which shows Download instead.
DownloadButtonState buttonState(const std::optional<DownloadProgress> &entry,
                                const std::optional<DownloadBatchProgress> &batch, bool downloaded, quint32 accent,
                                const AppLocalizations &l10n, bool withRetry = true);

inline constexpr quint32 kDownloadedGreen = 0xFF4CAF50;
inline constexpr quint32 kFailedRed = 0xFFD32F2F;
inline constexpr quint32 kDeleteRed = 0xFFFF4757;

} // namespace download_texts

} // namespace tarvo
