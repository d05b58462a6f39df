#pragma once

#include "server_core/http_adapter.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace tarvo {

class Clock;

// The real transport over QNetworkAccessManager. The manager is created on the
// first request, with the user agent read at that moment. Connect and receive
// timeouts are its own (connect: until the request is sent; receive: silence
// between bytes of the answer). A certificate that fails verification is
// accepted only when its SHA-256 equals the request's pinned fingerprint and
// the request goes to the base URL's host and port.
class NetworkAdapter : public HttpAdapter {
public:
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

    struct Pending; // one request in flight (internal)

private:
    std::function<QByteArray()> m_userAgentProvider;
    QByteArray m_userAgent;
    Milliseconds m_idleTimeout;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::vector<std::weak_ptr<Pending>> m_pending;
    bool m_closed = false;
};

} // namespace tarvo
