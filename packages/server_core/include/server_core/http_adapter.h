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
    tooLarge, // the answer's body passed the request's size limit
    closed,   // the adapter had been closed: the request was never sent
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

// The failure text of an answer whose body passed its request's limit (names the host only).
QString answerTooLargeMessage(const QUrl &url, qint64 limitBytes);

inline constexpr const char *kAdapterClosedMessage = "Can't establish connection after the adapter was closed.";

} // namespace tarvo
