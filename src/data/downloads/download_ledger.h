#pragma once

// What the parts of a server's download service share: each item's progress
// record, the cancel tokens of what runs, how each item was asked for, the
// bytes reserved by running downloads, the running batch's counts and the
// cancel-all gate; the throttled change notice and the failure line; and the
// lifetime every part's coroutines join. Only the service's own files
// include it.

#include "data/downloads/download_service.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class CancelToken;
class Clock;
class Timer;

class DownloadLedger final : public QObject {
    Q_OBJECT
public:
    explicit DownloadLedger(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~DownloadLedger() override;

    // A ticket of the service's lifetime: stale once the service is closed.
    FlowTicket alive() { return m_lifetime.join(this); }
    // The service is going: every ticket turns stale, nothing is told any more.
    void close();
    bool disposed() const { return m_disposed; }

    QHash<QString, DownloadProgress> progress;
    QHash<QString, std::shared_ptr<CancelToken>> tokens;
    QHash<QString, DownloadSource> sources;
    QHash<QString, qint64> reserved;
    int batchTotal = 0;
    int batchFinished = 0;
    QList<std::optional<QString>> batchSeriesNames;
    // Set by cancel-all: nothing starts until every running download is over.
    bool cancelAllGate = false;

    // Tells `changed` at most once per 80 ms.
    void notify();
    // Tells `failed` with the item's name and the text.
    void reportFailure(const QString &name, const QString &text);
    void storeFailed(const QString &itemId, const QString &name, DownloadQuality quality, const QString &text);
    bool othersActive(const QString &itemId) const;
    qint64 reservedBytes() const;
    void resetBatch();
    bool canClearCancelAllGate() const;
    // Whether the gate still holds; opens it once nothing runs any more.
    bool gateBlocks();
    DownloadService::Overview overview() const;

signals:
    void changed();
    void failed(const QString &line);

private:
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_notifyTimer;
    std::optional<qint64> m_lastNotifyAt;
    // When each entry of progress first showed, for the overview's order.
    mutable QHash<QString, qint64> m_progressOrder;
    mutable qint64 m_progressSequence = 0;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
