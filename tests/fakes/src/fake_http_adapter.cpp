/*
 * Stands in for the network: fetch() records the request, asks the handler for a reply and turns
 * it into a response or a transport error. A reply marked hold suspends the coroutine until
 * release() is called, so a test decides when and in which order requests finish.
 */
#include "fakes/fake_http_adapter.h"

#include "network/one_shot_event.h"

#include <nlohmann/json.hpp>

namespace tarvo {

using Kind = HttpClientException::Kind;

// Shared by the waiting coroutine and m_held, so the event survives its removal from the list.
struct FakeHttpAdapter::Held {
    detail::OneShotEvent released;
};

namespace {

class FakeResponse : public AdapterResponse {
public:
    FakeResponse(QByteArray body, std::optional<TransportError> bodyError)
        : m_body(std::move(body)), m_bodyError(std::move(bodyError))
    {
    }
    // Lets a request succeed with status and headers and still fail while its body is read.
    QCoro::Task<std::variant<QByteArray, TransportError>> readAll() override
    {
        if (m_bodyError)
            co_return *m_bodyError;
        co_return m_body;
    }

private:
    QByteArray m_body;
    std::optional<TransportError> m_bodyError;
};

// An error wins over everything else in the reply. The content length is set only from a
// Content-Length header, not from the body's size.
FetchResult toResult(const FakeHttpAdapter::Reply &reply, const RequestOptions &options)
{
    if (reply.error)
        return *reply.error;
    auto response = std::make_unique<FakeResponse>(reply.body, reply.bodyError);
    response->statusCode = reply.status;
    response->headers = reply.headers;
    for (const auto &h : reply.headers) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            response->contentLength = h.second.toLongLong();
    }
    response->url = options.uri();
    return FetchResult(std::move(response));
}

} // namespace

FakeHttpAdapter::FakeHttpAdapter()
{
    m_handler = [](const RequestOptions &) { return json(nlohmann::json::object()); };
}

FakeHttpAdapter::~FakeHttpAdapter() = default;

void FakeHttpAdapter::setHandler(Handler handler) { m_handler = std::move(handler); }

FakeHttpAdapter::Reply FakeHttpAdapter::json(const nlohmann::json &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

FakeHttpAdapter::Reply FakeHttpAdapter::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    return reply;
}

FakeHttpAdapter::Reply FakeHttpAdapter::failure(Kind kind, TransportCause cause, const QString &message)
{
    Reply reply;
    reply.error = TransportError{kind, message, cause, message};
    return reply;
}

int FakeHttpAdapter::heldCount() const { return int(m_held.size()); }

// Later entries move down, so calling release(0) twice frees the two oldest. An index out of range
// does nothing.
void FakeHttpAdapter::release(int index)
{
    if (index < 0 || index >= m_held.size())
        return;
    auto held = m_held.takeAt(index);
    held->released.set();
}

QCoro::Task<FetchResult> FakeHttpAdapter::fetch(RequestOptions options)
{
    // Closed and already cancelled requests return before being recorded, so they never reach
    // m_requests or the handler.
    if (m_closed)
        co_return TransportError{Kind::connectionError, QString::fromLatin1(kAdapterClosedMessage), TransportCause::none, {}};
    if (options.cancelToken && options.cancelToken->isCancelled())
        co_return TransportError{Kind::cancel, QStringLiteral("The request was cancelled"), TransportCause::none, {}};
    m_requests.append(options);
    // The reply is fixed before any hold; a handler set during the wait affects later requests
    // only.
    Reply reply = m_handler(options);
    if (reply.hold) {
        auto held = std::make_shared<Held>();
        m_held.append(held);
        ++m_inFlight;
        co_await held->released.wait();
        --m_inFlight;
    }
    co_return toResult(reply, options);
}

// Stops new requests only; held ones still finish with their reply once released.
void FakeHttpAdapter::close(bool) { m_closed = true; }

} // namespace tarvo
