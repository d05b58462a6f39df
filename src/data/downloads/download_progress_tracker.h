#pragma once

// A running download's progress as the service shows and stores it: the
// fraction, the rate and the time left (measured here for the worker engine,
// the background downloader's own otherwise), a transcode's status polled
// from the server, the stored fraction every 5 % and the notification every
// 2 %. Only the service's own files include it.

#include "data/downloads/server_download_service.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class DownloadLedger;
class HttpClient;
class Timer;

class DownloadProgressTracker {
public:
    DownloadProgressTracker(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                            std::shared_ptr<HttpClient> http);
    ~DownloadProgressTracker();

    // A transfer's bytes so far and in all; the rate and time left when the
    // engine measured them.
    void record(const QString &itemId, const QString &fileName, DownloadQuality quality, qint64 estimate,
                const QString &label, qint64 received, qint64 total, std::optional<qint64> engineRate = std::nullopt,
                std::optional<qint64> engineEta = std::nullopt);
    // Polls the server's transcode of the play session every 4 s.
    void startTranscodePoll(const QString &itemId, const QString &playSessionId);
    // The item's download is over: its token, marks, rate and poll go.
    void finish(const QString &itemId);

private:
    struct RateTracker;

    void expireStaleRates();
    QCoro::Task<> pollTranscode(QString itemId, QString playSessionId);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    std::shared_ptr<HttpClient> m_http;
    QHash<QString, double> m_persistedMark;
    QHash<QString, double> m_notifiedMark;
    QHash<QString, std::pair<qint64, double>> m_lastSample;
    QHash<QString, std::shared_ptr<RateTracker>> m_rates;
    QHash<QString, std::shared_ptr<Timer>> m_transcodePolls;
    QHash<QString, double> m_transcodeProgress;
    QHash<QString, qint64> m_transcodeEta;
    std::unique_ptr<Timer> m_rateExpiry;
};

} // namespace tarvo
