#pragma once

// The network adapter's worker: a thread of its own with a platform manager
// of its own, for requests with large bodies. The platform hands a body to
// its connection piece by piece through the event loop of the thread that
// started the request; on a thread that is busy drawing (a web page parsing a
// large answer) a body of megabytes goes out only as fast as that loop turns.
// The adapter keeps every rule of a request on its own thread (limits on its
// clock, cancellation, the answer's size); the worker runs the reply and
// tells it what the reply said, in order. A request to an http or https
// address with no proxy and no redirect to follow goes out on a connection of
// the worker's own, which sends a body's last piece without waiting for the
// server to acknowledge the piece before.

#include "server_core/http_types.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarvo::detail {

// What a reply on the worker said, copied for the thread that waits for it.
struct WorkerReplyState {
    enum class Event { sent, metaData, readyRead, finished };
    Event event = Event::sent;
    bool hasStatus = false;
    int statusCode = 0;
    HeaderList headers;
    std::optional<qint64> declaredLength;
    QUrl url;
    qint64 bytesAvailable = 0;
    // With finished only:
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText; // secrets in the address masked
    // A certificate that failed verification and was not the pinned one: the errors' texts.
    std::optional<QString> certificateRefused;
    // The whole body, unless the reply was aborted or the connection failed.
    QByteArray body;
};

// One request on the worker; the thread that started it only holds it.
struct WorkerCall;

class NetworkWorker {
public:
    // Starts the thread; its manager is made there with the first request.
    NetworkWorker();
    // Ends the thread, on the thread that made the worker: the replies left end with its manager.
    ~NetworkWorker();
    NetworkWorker(const NetworkWorker &) = delete;
    NetworkWorker &operator=(const NetworkWorker &) = delete;

    // What the reply says reaches the listener on the thread that made the
    // worker, in the order the reply said it; nothing after abandon().
    using Listener = std::function<void(WorkerReplyState)>;
    struct Start {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        qint64 readBufferSize = 0;
        // The certificate trust decision's inputs (refuseUnpinnedCertificate).
        QUrl url;
        QString baseUrl;
        QByteArray pinnedCertificateSha256;
    };
    std::shared_ptr<WorkerCall> start(Start start, Listener listener);
    // Aborts the reply; finished follows as the platform says it.
    void abort(const std::shared_ptr<WorkerCall> &call);
    // The waiter is gone: the reply is aborted if still running and deleted, silently.
    void abandon(const std::shared_ptr<WorkerCall> &call);

    // The worker's thread (tests look at where replies live).
    const QThread &thread() const { return m_thread; }

private:
    void post(std::function<void()> job);
    QNetworkAccessManager &manager(); // on the worker thread only

    QThread m_thread;
    // Lives on the worker thread: the jobs' context.
    std::unique_ptr<QObject> m_inbox;
    // Lives on the thread that made the worker: the listeners' context. The
    // last request may end the worker from a listener, inside an event of
    // this object: it is deleted later.
    QObject *m_home;
    // Made, used and deleted on the worker thread only.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace tarvo::detail
