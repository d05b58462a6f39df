#pragma once

#include "server_core/http_adapter.h"
#include "server_core/http_client_exception.h"
#include "server_core/http_types.h"

#include <async_support/clock.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// A failed request as the error interceptors see it.
struct HttpError {
    HttpClientException exception;
    RequestOptions request;
    std::optional<HttpResponse> response; // present when an answer arrived
    TransportCause cause = TransportCause::none;
};

// What an error interceptor decided.
struct ErrorDecision {
    enum class Action { next, resolve, reject };
    Action action = Action::next;
    std::optional<HttpError> error;
    std::optional<HttpResponse> response;

    static ErrorDecision next(HttpError error);
    static ErrorDecision reject(HttpError error); // skips the remaining error interceptors
    static ErrorDecision resolve(HttpResponse response);
};

// The outcome of a request that does not throw.
struct HttpOutcome {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    bool ok() const { return response.has_value(); }
};

// One link of a client's interceptor chain. Request handlers run in the order
// the interceptors were added, before the adapter; response handlers after an
// answer passed the status test; error handlers on every failure.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    // May change the request. Return a response to answer without sending;
    // throw HttpClientException to fail the request.
    virtual std::optional<HttpResponse> onRequest(RequestOptions &options);
    // Throw HttpClientException to turn the answer into a failure.
    virtual void onResponse(HttpResponse &response);
    virtual QCoro::Task<ErrorDecision> onError(HttpError error);
};

// Decodes JSON answers. Bodies of kBackgroundThreshold bytes or more (by the
// declared length, else the bytes received) are decoded on a worker thread.
class ResponseDecoder {
public:
    static constexpr qint64 kBackgroundThreshold = 51200;

    virtual ~ResponseDecoder() = default;
    // Fills response.data() from response.rawBody; returns an error text when
    // the body is not valid JSON.
    virtual QCoro::Task<std::optional<QString>> decode(HttpResponse &response, qint64 length);

    static bool decodesInBackground(qint64 length) { return length >= kBackgroundThreshold; }
    // Test hook: called with true when a body was decoded off the calling thread.
    void setObserver(std::function<void(bool background)> observer) { m_observer = std::move(observer); }

private:
    std::function<void(bool)> m_observer;
};

// The HTTP client of one server connection: base options, an interceptor
// chain, a replaceable adapter and decoder. Always held by shared_ptr; a
// request in flight keeps its client alive. Lives on the UI thread.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    static std::shared_ptr<HttpClient> create(BaseOptions options = {});
    ~HttpClient();

    BaseOptions &options() { return m_options; }
    const BaseOptions &options() const { return m_options; }

    // The adapter; a network adapter on the client's clock is created on
    // first use when none was set.
    HttpAdapter &adapter();
    void setAdapter(std::shared_ptr<HttpAdapter> adapter);
    ResponseDecoder &decoder() { return *m_decoder; }
    void setDecoder(std::shared_ptr<ResponseDecoder> decoder);

    // The wall clock that this server's caches measure their ages with and
    // its queries name "now" by; the system's until one is set.
    Clock &clock() const { return *m_clock; }
    // The same clock, for what the client makes (its network adapter).
    std::shared_ptr<Clock> sharedClock() const { return m_clock; }
    void setClock(std::shared_ptr<Clock> clock) { m_clock = clock ? std::move(clock) : Clock::system(); }

    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>> &interceptors() const { return m_interceptors; }

    // Sends the request through the chain; throws HttpClientException on failure.
    QCoro::Task<HttpResponse> fetch(RequestOptions options);
    // As fetch, but hands the failure back instead of throwing.
    QCoro::Task<HttpOutcome> fetchOutcome(RequestOptions options);

    QCoro::Task<HttpResponse> get(const QString &path, QueryParams query = {});
    QCoro::Task<HttpResponse> post(const QString &path, QueryParams query = {});

    // Closes the adapter; with force, requests in flight are aborted.
    void close(bool force = false);

private:
    explicit HttpClient(BaseOptions options);
    void prepare(RequestOptions &options) const;
    QCoro::Task<HttpOutcome> dispatch(RequestOptions options);
    QCoro::Task<HttpOutcome> runErrorChain(HttpError error);

    BaseOptions m_options;
    std::shared_ptr<HttpAdapter> m_adapter;
    std::shared_ptr<ResponseDecoder> m_decoder;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    std::shared_ptr<Clock> m_clock = Clock::system();
};

} // namespace tarvo
