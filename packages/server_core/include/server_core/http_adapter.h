#pragma once

#include "server_core/http_client_exception.h"
#include "server_core/http_types.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace tarvo {

// What lies beneath a failure, for the retry of dead connections.
enum class TransportCause {
    none,
    socket,   // the connection died or could not be used
    protocol, // the HTTP exchange broke off (closed before the answer's head)
    tls,
};

// A failure of the transport itself (no acceptable answer).
struct TransportError {
    HttpClientException::Kind kind = HttpClientException::Kind::unknown;
    QString message;
    TransportCause cause = TransportCause::none;
    QString underlyingError;
};

// The head of an answer as the adapter delivers it; the body is read afterwards.
class AdapterResponse {
public:
    virtual ~AdapterResponse() = default;

    int statusCode = 0;
    HeaderList headers;
    std::optional<qint64> contentLength; // as declared by the server
    QUrl url;

    // The whole body, or the failure that broke it off.
    virtual QCoro::Task<std::variant<QByteArray, TransportError>> readAll() = 0;
};

using FetchResult = std::variant<std::unique_ptr<AdapterResponse>, TransportError>;

// The replaceable transport beneath an HTTP client. fetch completes when the
// answer's head has arrived (or the request failed); close(false) lets
// requests in flight end, close(true) aborts them. After close every new fetch
// fails with "Can't establish connection after the adapter was closed.".
class HttpAdapter {
public:
    virtual ~HttpAdapter() = default;
    virtual QCoro::Task<FetchResult> fetch(RequestOptions options) = 0;
    virtual void close(bool force) = 0;
};

inline constexpr const char *kAdapterClosedMessage = "Can't establish connection after the adapter was closed.";

// An adapter whose answers come from a function in the same process, for tests.
// Each fetch is recorded; a reply can be held back until the test releases it.
class FakeHttpAdapter : public HttpAdapter {
public:
    struct Reply {
        int status = 200;
        HeaderList headers;
        QByteArray body;
        std::optional<TransportError> error; // fail the fetch instead of answering
        std::optional<TransportError> bodyError; // fail while reading the body
        bool hold = false; // keep the head back until release()
    };
    using Handler = std::function<Reply(const RequestOptions &)>;

    FakeHttpAdapter();
    ~FakeHttpAdapter() override;

    void setHandler(Handler handler);
    // Convenience replies.
    static Reply json(const nlohmann::json &body, int status = 200);
    static Reply text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
    static Reply failure(HttpClientException::Kind kind, TransportCause cause = TransportCause::none,
                         const QString &message = QStringLiteral("Connection failed"));

    QCoro::Task<FetchResult> fetch(RequestOptions options) override;
    void close(bool force) override;
    bool isClosed() const { return m_closed; }

    const QList<RequestOptions> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Number of fetches whose head is held back.
    int heldCount() const;
    // Releases the oldest held reply (or the one at the given index).
    void release(int index = 0);
    // Number of fetches that have started and not yet delivered their head.
    int inFlight() const { return m_inFlight; }

private:
    struct Held;
    Handler m_handler;
    QList<RequestOptions> m_requests;
    QList<std::shared_ptr<Held>> m_held;
    int m_inFlight = 0;
    bool m_closed = false;
};

} // namespace tarvo
