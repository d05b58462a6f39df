#pragma once

// The download service's own transfer engine: each transfer runs on a worker
// thread of its own with its own network access manager, writes the body
// straight to disk under a temporary name next to the target and renames it
// on success, and reports only by queued signals. Compressed transfers are
// refused ("Accept-Encoding: identity"), a redirect is followed only on the
// request's own origin, and no range is asked: every transfer starts at byte
// 0. Around the transfer a hang guard turns one whose bytes have all arrived
// but which never finishes into a finished one: 120 s after the last byte of
// a known length; for an unknown length 5 s after the expected size was
// passed without a further report, or 45 s after the last report.

#include "data/downloads/download_write_error.h"

#include <server_core/http_types.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkReply;
class QSslError;

namespace tarvo {

class Clock;

// The final answer of a transfer: its status and headers (names in lower
// case), the bytes received, and whether the hang guard made it up.
struct DownloadEngineResponse {
    QString url;
    int statusCode = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 bytesReceived = 0;
    bool guardFinalized = false;
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// The hang guard's waits.
struct DownloadEngineTiming {
    std::chrono::milliseconds guardWait{120000};
    std::chrono::milliseconds estimatedCompletion{5000};
    std::chrono::milliseconds stall{45000};
};

// Lets the reply go on past `errors` only when its certificate is the one the
// user confirmed for the server at `baseUrl` (SHA-256), for that host and
// port; every other certificate stays refused.
void acceptConfirmedCertificate(QNetworkReply *reply, const QList<QSslError> &errors, const QString &baseUrl,
                                const QByteArray &pin);

// When a transfer reports its progress: once per whole percent of a known
// length, once per MiB of an unknown one.
class TransferProgressThrottle {
public:
    bool due(qint64 received, qint64 length)
    {
        if (length <= 0) {
            if (received - m_lastReported < 1024 * 1024)
                return false;
            m_lastReported = received;
            return true;
        }
        const int percent = int(received * 100 / length);
        if (percent == m_lastPercent)
            return false;
        m_lastPercent = percent;
        return true;
    }

private:
    qint64 m_lastReported = 0;
    int m_lastPercent = -1;
};

class LegacyDownloadEngine {
public:
    // Reason of the cancel with which the guard stops a hung worker.
    static constexpr const char *kGuardTimeoutReason = "download_guard_timeout";

    using Timing = DownloadEngineTiming;

    LegacyDownloadEngine(std::shared_ptr<Clock> clock, Timing timing);

    // The certificate the user confirmed for the server at `baseUrl`
    // (SHA-256): accepted for that host and port only, as the server's own
    // requests accept it. Every other certificate is verified.
    void trustCertificate(QString baseUrl, QByteArray pinnedSha256);

    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Fails with HttpClientException: badResponse with the status for an
    // answer outside 200..299 (no file is written), cancel with the token's
    // reason, unknown with the failure's text (the partial file is removed);
    // with DownloadWriteError when the file cannot be written.
    QCoro::Task<DownloadEngineResponse> downloadWithHangGuard(QString url, QString savePath,
                                                              std::shared_ptr<CancelToken> token, qint64 expectedSize,
                                                              Progress progress, HeaderList headers);

    // One transfer without the guard.
    QCoro::Task<DownloadEngineResponse> transfer(QString url, QString savePath, std::shared_ptr<CancelToken> token,
                                                 Progress progress, HeaderList headers);

private:
    std::shared_ptr<Clock> m_clock;
    Timing m_timing;
    QString m_trustedBaseUrl;
    QByteArray m_trustedPin;
};

} // namespace tarvo
