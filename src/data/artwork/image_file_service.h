#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <async_support/clock.h>
#include "data/artwork/artwork_rules.h"

class QNetworkAccessManager;
class QSslCertificate;
class QUrl;

namespace tarvo {

class ArtworkRequestScheduler;
class ArtworkTimings;
struct ArtworkTiming;

// One answer of an image request, body read to its end.
struct ImageDownload {
    int status = 0;
    QByteArray body;
    QString contentType;
    std::optional<QString> eTag;
    // From Cache-Control max-age or Expires; none when the answer says nothing.
    std::optional<std::int64_t> validUntilMs;
};

// Cancels a request while it waits for a scheduler slot or for its answer.
class ArtworkCancel {
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // Called once on cancel (at once when already cancelled); empty clears it.
    void onCancel(std::function<void()> fn);

private:
    bool m_cancelled = false;
    std::function<void()> m_fn;
};

// Downloads artwork for the disk cache. Takes a slot of the scheduler (when it
// has one) before it sends and holds it until the body has been read or the
// request failed, releasing it exactly once. Waits at most the header limit
// for the answer's headers and the stall limit for each pause of the body;
// retries a failed request once at once, but not after a time limit. Every
// request carries the client's user agent (replacing any given) and only the
// headers its caller gave; the priority header stays in the process.
// Failures are HttpClientException with the URL's secrets masked. UI thread.
class ImageFileService : public QObject {
    Q_OBJECT
public:
    // Whether a certificate that failed verification is trusted for a request
    // to the URL anyway: the same decision the server client makes (a
    // certificate the user confirmed for that server's host and port).
    using CertificateTrust = std::function<bool(const QUrl &url, const QSslCertificate &certificate)>;

    struct Options {
        int headerTimeoutMs = 20'000;
        int stallTimeoutMs = 20'000;
        std::int64_t maxBodyBytes = 32 * 1024 * 1024;
        // None: every certificate verifies normally.
        CertificateTrust trustCertificate;
    };

    ImageFileService(QByteArray userAgent, ArtworkRequestScheduler *scheduler, ArtworkTimings *timings,
                     std::shared_ptr<Clock> clock, Options options, QObject *parent = nullptr);
    ImageFileService(QByteArray userAgent, ArtworkRequestScheduler *scheduler, ArtworkTimings *timings,
                     QObject *parent = nullptr);
    ~ImageFileService() override;

    QCoro::Task<ImageDownload> get(QString url, ImageHeaders headers, std::shared_ptr<ArtworkCancel> cancel = {});
    // The user agent read at each request (it may be settled after start-up);
    // empty: the one given to the constructor.
    void setUserAgentSource(std::function<QByteArray()> source) { m_userAgentSource = std::move(source); }

    QNetworkAccessManager &network();

private:
    struct Attempt;
    QCoro::Task<std::shared_ptr<Attempt>> send(const QString &url, const ImageHeaders &headers,
                                               std::shared_ptr<ArtworkTiming> timing, std::shared_ptr<ArtworkCancel> cancel);

    QByteArray m_userAgent;
    std::function<QByteArray()> m_userAgentSource;
    ArtworkRequestScheduler *m_scheduler;
    ArtworkTimings *m_timings;
    std::shared_ptr<Clock> m_clock;
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Fresh-until time from Cache-Control max-age or Expires.
std::optional<std::int64_t> imageValidUntilMs(const QByteArray &cacheControl, const QByteArray &expires,
                                              std::int64_t nowMs);

} // namespace tarvo
