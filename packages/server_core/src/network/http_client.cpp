/*
 * Carries a request from its options to an HttpOutcome holding either a response or an error.
 * fetchOutcome fills in client defaults, runs the request handlers, sends through the adapter in
 * dispatch and then runs the response handlers. Transport, size, status and JSON failures travel
 * as HttpError values through the interceptors' error chain, which may replace, stop or resolve
 * them. fetch sits on top and throws the remaining error. JSON bodies are parsed inline or on a
 * pool thread, as the decoder decides from the body length.
 */
#include "server_core/http_client.h"

#include "server_core/answer_document.h"
#include "server_core/answer_json.h"
#include "server_core/network_adapter.h"
#include "server_core/secret_masking.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace tarvo {

using Kind = HttpClientException::Kind;

// ---- ErrorDecision / Interceptor ----

ErrorDecision ErrorDecision::next(HttpError error)
{
    // runErrorChain reads the error field for this action, so it must be filled even when the
    // interceptor changed nothing.
    ErrorDecision d;
    d.action = Action::next;
    d.error = std::move(error);
    return d;
}

// Differs from next only in the action: interceptors after this one don't see the error.
ErrorDecision ErrorDecision::reject(HttpError error)
{
    ErrorDecision d;
    d.action = Action::reject;
    d.error = std::move(error);
    return d;
}

// Carries a response and no error; runErrorChain returns before it would read the error field.
ErrorDecision ErrorDecision::resolve(HttpResponse response)
{
    ErrorDecision d;
    d.action = Action::resolve;
    d.response = std::move(response);
    return d;
}

// An empty result lets the request go on to the next handler and finally to the adapter.
std::optional<HttpResponse> Interceptor::onRequest(RequestOptions &) { return std::nullopt; }
void Interceptor::onResponse(HttpResponse &) {}
QCoro::Task<ErrorDecision> Interceptor::onError(HttpError error) { co_return ErrorDecision::next(std::move(error)); }

// ---- ResponseDecoder ----

namespace {

// Result of one parse. A set error wins; otherwise applyParsed takes the document if there is one,
// and the plain value if not.
struct Parsed {
    nlohmann::json value;
    std::shared_ptr<const AnswerDocument> document;
    std::optional<QString> error;
};

// The parsers read straight from the body's buffer, so the body must stay alive and unchanged
// during the call.
std::shared_ptr<Parsed> parseJson(const QByteArray &body, bool keepDocument)
{
    auto parsed = std::make_shared<Parsed>();
    const char *begin = body.constData();
    const char *end = begin + body.size();
    std::optional<std::string> error = keepDocument ? parseAnswerDocument(begin, end, parsed->document, parsed->value)
                                                    : parseAnswerJson(begin, end, parsed->value);
    if (error)
        parsed->error = QString::fromStdString(*error);
    return parsed;
}

// Started outside the coroutine: gcc 12 destroys the captures of a lambda
// created inside a co_await expression twice, which released the body early.
// The tree comes back by pointer: a large answer's tree is not copied through
// the future.
QFuture<std::shared_ptr<Parsed>> parseInBackground(QByteArray body, bool keepDocument, std::function<void(bool)> observer)
{
    // The task owns its own QByteArray, which shares the bytes by reference count, so they outlive
    // the caller's copy if that goes first. The observer hears true when the work really runs off
    // the application's main thread.
    return QtConcurrent::run([body = std::move(body), keepDocument, observer = std::move(observer)]() {
        if (observer)
            observer(QThread::currentThread() != qApp->thread());
        return parseJson(body, keepDocument);
    });
}

// Moves the tree out of parsed, so a result can be applied once. On a parse error the response
// keeps its data as it was.
std::optional<QString> applyParsed(HttpResponse &response, Parsed &parsed, HttpResponse::Built built)
{
    if (parsed.error)
        return parsed.error;
    if (parsed.document)
        response.setDocument(std::move(parsed.document));
    else
        response.setData(std::move(parsed.value), built);
    return std::nullopt;
}

} // namespace

// Returns the parse error text, or nothing on success. The response is held by reference across
// the wait, so the caller must keep it alive until the task ends; dispatch does so in its own
// coroutine frame.
QCoro::Task<std::optional<QString>> ResponseDecoder::decode(HttpResponse &response, qint64 length)
{
    if (!decodesInBackground(length)) {
        if (m_observer)
            m_observer(false);
        // The temporary parse result lives until the end of this full expression, long enough for
        // applyParsed to move from it.
        co_return applyParsed(response, *parseJson(response.rawBody, response.request.keepAnswerDocument),
                              HttpResponse::Built::here);
    }
    QFuture<std::shared_ptr<Parsed>> future
        = parseInBackground(response.rawBody, response.request.keepAnswerDocument, m_observer);
    const std::shared_ptr<Parsed> parsed = co_await future;
    co_return applyParsed(response, *parsed, HttpResponse::Built::inBackground);
}

// ---- HttpClient ----

std::shared_ptr<HttpClient> HttpClient::create(BaseOptions options)
{
    // Ownership must begin in a shared_ptr because fetchOutcome calls shared_from_this, which
    // throws for an object no shared_ptr owns.
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

HttpClient::HttpClient(BaseOptions options)
    : m_options(std::move(options))
    , m_decoder(std::make_shared<ResponseDecoder>())
{
}

HttpClient::~HttpClient() = default;

// The default adapter is created on first use, so one set beforehand is used instead. Calling
// close on an unused client also creates it.
HttpAdapter &HttpClient::adapter()
{
    if (!m_adapter)
        m_adapter = std::make_shared<NetworkAdapter>(m_clock);
    return *m_adapter;
}

void HttpClient::setAdapter(std::shared_ptr<HttpAdapter> adapter) { m_adapter = std::move(adapter); }
// A request already in dispatch holds its own pointer to the adapter and decoder, so replacing
// either affects later dispatches only.
void HttpClient::setDecoder(std::shared_ptr<ResponseDecoder> decoder) { m_decoder = std::move(decoder); }
// Request, response and error handlers all run in the order of addition.
void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) { m_interceptors.push_back(std::move(interceptor)); }

void HttpClient::close(bool force) { adapter().close(force); }

// Settles the values the request is sent with: what the request sets itself wins, and the client's
// options fill the gaps. It has to run before the request handlers, so that they see the merged
// headers and limits.
void HttpClient::prepare(RequestOptions &options) const
{
    options.method = options.method.toUpper();
    if (options.baseUrl.isEmpty())
        options.baseUrl = m_options.baseUrl;
    options.effectiveConnectTimeout = options.connectTimeout.value_or(m_options.connectTimeout);
    options.effectiveReceiveTimeout = options.receiveTimeout.value_or(m_options.receiveTimeout);
    options.effectiveSendTimeout = options.sendTimeout.value_or(m_options.sendTimeout);
    options.effectiveTotalTimeout = options.totalTimeout.value_or(m_options.totalTimeout);
    // Raw byte downloads get at least kBytesBodyLimit, even when the client's general limit is
    // lower. A limit set on the request replaces either one, upwards or downwards.
    const qint64 baseLimit = options.responseType == ResponseType::bytes
        ? std::max(m_options.maxBodyBytes, kBytesBodyLimit)
        : m_options.maxBodyBytes;
    options.effectiveMaxBodyBytes = options.maxBodyBytes.value_or(baseLimit);
    // Redirect handling and the pinned certificate come from the client alone; values already on
    // the request are overwritten.
    options.followRedirects = m_options.followRedirects;
    options.pinnedCertificateSha256 = m_options.pinnedCertificateSha256;
    if (!options.validateStatus && m_options.validateStatus)
        options.validateStatus = m_options.validateStatus;
    // This flag holds back only the client's default credential headers. Those the request carries
    // itself stay.
    const bool dropCredentials = options.extra.value(QStringLiteral("tarvo.dropCredentials")).toBool();
    for (const auto &h : m_options.headers) {
        if (dropCredentials && isCredentialHeader(h.first))
            continue;
        if (!options.hasHeader(h.first))
            options.headers.append(h);
    }
}

namespace {

TransportError bodyTooLarge(const RequestOptions &request)
{
    const QString message = answerTooLargeMessage(request.uri(), request.effectiveMaxBodyBytes);
    return TransportError{Kind::badResponse, message, TransportCause::tooLarge, message};
}

// Maps the transport cause to flags on the exception, so code that sees just the exception can
// still tell these cases apart. No answer was accepted, hence no status, body or response.
HttpError transportFailure(const RequestOptions &request, const TransportError &error)
{
    HttpClientException exception(error.kind, error.message, std::nullopt, std::nullopt, error.underlyingError);
    if (error.cause == TransportCause::tooLarge)
        exception.setAnswerTooLarge();
    if (error.cause == TransportCause::closed)
        exception.setClientClosed();
    if (error.cause == TransportCause::socket)
        exception.setConnectionBroken();
    return HttpError{std::move(exception), request, std::nullopt, error.cause};
}

// The request's path for error texts, with credentials in it masked ("/Auth/Keys/{key}").
QString safePath(const RequestOptions &request) { return QUrl(maskSecretsInUrl(request.uri())).path(); }

HttpError statusFailure(HttpResponse response)
{
    const int status = response.statusCode;
    // The status is filled in first, then method and path in one call, so a percent sign in the
    // path is not taken for a placeholder. A 404 reads like "Server answered 404 to GET /Items/5".
    const QString message = QStringLiteral("Server answered %1 to %2 %3")
                                .arg(status)
                                .arg(QString::fromLatin1(response.request.method), safePath(response.request));
    HttpClientException exception(Kind::badResponse, message, status, response.rawBody);
    // The error holds the request twice, by itself and inside the response, so it is copied before
    // the response is moved.
    RequestOptions request = response.request;
    return HttpError{std::move(exception), std::move(request), std::move(response), TransportCause::none};
}

HttpError malformedFailure(HttpResponse response, const QString &parseError)
{
    const QString message = QStringLiteral("Malformed JSON in the answer to %1 %2: %3")
                                .arg(QString::fromLatin1(response.request.method), safePath(response.request), parseError);
    // Status and raw body stay with the error, although the status itself was accepted.
    HttpClientException exception(Kind::badResponse, message, response.statusCode, response.rawBody, parseError);
    RequestOptions request = response.request;
    return HttpError{std::move(exception), std::move(request), std::move(response), TransportCause::none};
}

HttpResponse makeResponse(const RequestOptions &options, const AdapterResponse &head, QByteArray body)
{
    HttpResponse response;
    response.statusCode = head.statusCode;
    response.headers = head.headers;
    response.rawBody = std::move(body);
    response.request = options;
    // Falls back to the request's own address when the adapter reports no valid final one.
    response.realUri = head.url.isValid() ? head.url : options.uri();
    return response;
}

bool declaredJson(const HttpResponse &response)
{
    // A substring test also accepts types such as application/problem+json.
    const QByteArray type = response.header("Content-Type").toLower();
    return type.contains("json");
}

// Non-JSON answers to a JSON request keep their text as a JSON string.
void keepAsText(HttpResponse &response)
{
    // An empty body becomes JSON null rather than an empty string.
    if (response.rawBody.isEmpty())
        response.setData(nullptr);
    else
        response.setData(response.rawBody.toStdString());
}

} // namespace

QCoro::Task<HttpOutcome> HttpClient::dispatch(RequestOptions options)
{
    // Called for its effect: it makes sure m_adapter is set. The local copies below keep adapter
    // and decoder alive across the waits, even if the setters replace them meanwhile.
    this->adapter();
    auto adapter = m_adapter;
    auto decoder = m_decoder;
    FetchResult fetched = co_await adapter->fetch(options);
    if (auto *error = std::get_if<TransportError>(&fetched))
        co_return HttpOutcome{std::nullopt, transportFailure(options, *error)};

    std::unique_ptr<AdapterResponse> head = std::move(std::get<std::unique_ptr<AdapterResponse>>(fetched));
    // The body is taken out of the adapter's variant at once, and no co_return
    // comes between: g++ 12 mishandles a variant local that an early
    // co_return leaves unconstructed (UBSan: unreachable in its destructor).
    QByteArray bytes;
    std::optional<TransportError> bodyError;
    // A declared length over the limit is refused before any of the body is read here.
    if (head->contentLength && *head->contentLength > options.effectiveMaxBodyBytes) {
        bodyError = bodyTooLarge(options);
    } else {
        std::variant<QByteArray, TransportError> read = co_await head->readAll();
        if (TransportError *error = std::get_if<TransportError>(&read))
            bodyError = std::move(*error);
        else
            bytes = std::move(std::get<QByteArray>(read));
    }
    // Catches bodies whose length was missing or understated. With a limit of 100, an undeclared
    // body of 150 bytes fails here, while one of exactly 100 passes.
    if (!bodyError && bytes.size() > options.effectiveMaxBodyBytes)
        bodyError = bodyTooLarge(options);
    if (bodyError)
        co_return HttpOutcome{std::nullopt, transportFailure(options, *bodyError)};

    // Must be taken before the bytes are moved into the response below, or the fallback would see
    // an emptied array.
    const qint64 length = head->contentLength.value_or(bytes.size());
    HttpResponse response = makeResponse(options, *head, std::move(bytes));
    // The size checks came first, so an oversized error answer is reported as too large and not by
    // its status.
    if (!options.statusIsValid(response.statusCode))
        co_return HttpOutcome{std::nullopt, statusFailure(std::move(response))};
    // Other response types are handed over with the raw body only; no data is set.
    if (options.responseType != ResponseType::json)
        co_return HttpOutcome{std::move(response), std::nullopt};
    if (!declaredJson(response) || response.rawBody.isEmpty()) {
        keepAsText(response);
        co_return HttpOutcome{std::move(response), std::nullopt};
    }
    std::optional<QString> parseError = co_await decoder->decode(response, length);
    if (parseError)
        co_return HttpOutcome{std::nullopt, malformedFailure(std::move(response), *parseError)};
    co_return HttpOutcome{std::move(response), std::nullopt};
}

QCoro::Task<HttpOutcome> HttpClient::runErrorChain(HttpError error)
{
    // Works on a copy of the list, since an interceptor could be added while a handler is awaited
    // and the vector might then reallocate.
    const auto chain = m_interceptors;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ErrorDecision decision = co_await chain[i]->onError(std::move(error));
        // The resolving response goes straight to the caller: later error handlers and the
        // response handlers don't see it.
        if (decision.action == ErrorDecision::Action::resolve)
            co_return HttpOutcome{std::move(decision.response), std::nullopt};
        error = std::move(*decision.error);
        if (decision.action == ErrorDecision::Action::reject)
            break;
    }
    co_return HttpOutcome{std::nullopt, std::move(error)};
}

namespace {

// Runs the request handlers; a handler that answers or fails ends the chain early.
std::optional<HttpOutcome> runRequestHandlers(const std::vector<std::shared_ptr<Interceptor>> &chain,
                                              RequestOptions &options)
{
    // Changes a handler makes to the options are seen by the handlers after it and by the adapter.
    for (const auto &interceptor : chain) {
        try {
            if (auto answer = interceptor->onRequest(options))
                return HttpOutcome{std::move(answer), std::nullopt};
        } catch (const HttpClientException &e) {
            // Only HttpClientException becomes an error value; other exceptions leave through the
            // calling coroutine.
            return HttpOutcome{std::nullopt, HttpError{e, options, std::nullopt, TransportCause::none}};
        }
    }
    return std::nullopt;
}

// Runs the response handlers; gives the failure one of them raised.
std::optional<HttpError> runResponseHandlers(const std::vector<std::shared_ptr<Interceptor>> &chain,
                                             HttpResponse &response)
{
    for (const auto &interceptor : chain) {
        try {
            interceptor->onResponse(response);
        } catch (const HttpClientException &e) {
            // Stops at the first failure. The error keeps a copy of the response with the changes
            // made up to then.
            return HttpError{e, response.request, response, TransportCause::none};
        }
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<HttpOutcome> HttpClient::fetchOutcome(RequestOptions options)
{
    // Holds the client alive until the coroutine ends, even if the caller drops its last pointer
    // during a wait.
    auto self = shared_from_this();
    prepare(options);
    if (auto early = runRequestHandlers(m_interceptors, options)) {
        // A failure raised by a request handler goes back as it is, without passing the error
        // chain.
        if (early->error)
            co_return std::move(*early);
        // An answer given by a request handler still passes the response handlers.
        if (auto failure = runResponseHandlers(m_interceptors, *early->response))
            co_return co_await runErrorChain(std::move(*failure));
        co_return std::move(*early);
    }
    HttpOutcome outcome = co_await dispatch(std::move(options));
    if (outcome.response) {
        // A response handler can turn a good answer into a failure, which then takes the same
        // error chain as a transport or status failure.
        if (auto failure = runResponseHandlers(m_interceptors, *outcome.response))
            outcome = HttpOutcome{std::nullopt, std::move(failure)};
        else
            co_return outcome;
    }
    co_return co_await runErrorChain(std::move(*outcome.error));
}

QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions options)
{
    HttpOutcome outcome = co_await fetchOutcome(std::move(options));
    // An outcome without a response always carries an error here, as each failing path above fills
    // it.
    if (!outcome.response)
        throw outcome.error->exception;
    co_return std::move(*outcome.response);
}

// Not a coroutine itself: the path is copied into the options before fetch starts, so the caller's
// string need not outlive the call.
QCoro::Task<HttpResponse> HttpClient::get(const QString &path, QueryParams query)
{
    RequestOptions options;
    options.method = "GET";
    options.path = path;
    options.query = std::move(query);
    return fetch(std::move(options));
}

// Parameters travel in the query; no request body is set.
QCoro::Task<HttpResponse> HttpClient::post(const QString &path, QueryParams query)
{
    RequestOptions options;
    options.method = "POST";
    options.path = path;
    options.query = std::move(query);
    return fetch(std::move(options));
}

} // namespace tarvo
