#pragma once

#include "server_core/http_adapter.h"

#include <QNetworkReply>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QThread;

namespace tarvo {

class Clock;

namespace detail {
class NetworkWorker;
}

// The failure of the platform's transport as the HTTP client tells it, for
// an error other than a refused certificate: its kind and what lies beneath
// (a connection closed, reset or refused by the other side, a host not found
// or a network gone are the socket's).
TransportError transportErrorFor(QNetworkReply::NetworkError error, const QString &text);

// The real transport over QNetworkAccessManager. The manager is created on the
// first request, with the user agent read at the first request. Connect and
// receive timeouts are its own (connect: until the request is sent; receive:
// silence between bytes of the answer). A certificate that fails verification
// is accepted only when its SHA-256 equals the request's pinned fingerprint and
// the request goes to the base URL's host and port.
//
// A request whose body has kWorkerBodyBytes or more goes out through a manager
// on a thread of the adapter's own, started with the first such request: the
// platform passes a body to the connection through the event loop of the
// thread that sent it, which may be busy drawing. Its limits, cancellation,
// certificate decision, headers and failures are those of every request, and
// it completes on the thread that asked.
class NetworkAdapter : public HttpAdapter {
public:
    static constexpr qint64 kWorkerBodyBytes = 1024 * 1024;

    // The connect, receive and total limits run on the clock, which the
    // owner hands in (an HTTP client gives its own); none is refused.
    explicit NetworkAdapter(std::shared_ptr<Clock> clock, std::function<QByteArray()> userAgent = {},
                            Milliseconds idleTimeout = Milliseconds(15000));
    ~NetworkAdapter() override;

    QCoro::Task<FetchResult> fetch(RequestOptions options) override;
    void close(bool force) override;

    Milliseconds idleTimeout() const { return m_idleTimeout; }
    bool managerCreated() const { return m_manager != nullptr; }
    // The platform manager the requests go through (created here if not yet),
    // with its connection pool and network thread.
    QNetworkAccessManager &manager();
    // The thread large bodies go out on, once one went (nullptr before).
    const QThread *workerThread() const;

    struct Pending; // one request in flight (internal)

private:
    std::shared_ptr<Pending> startRequest(const RequestOptions &options);
    const QByteArray &userAgent();
    std::shared_ptr<detail::NetworkWorker> worker();

    std::function<QByteArray()> m_userAgentProvider;
    QByteArray m_userAgent;
    bool m_userAgentRead = false;
    Milliseconds m_idleTimeout;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    // Held by its requests in flight too: it ends with the last of them.
    std::shared_ptr<detail::NetworkWorker> m_worker;
    std::vector<std::weak_ptr<Pending>> m_pending;
    bool m_closed = false;
};

} // namespace tarvo
