/*
 * Equips an HTTP client for talking to a media server and supplies the two interceptors that send
 * a failed request again. One repeats a GET whose connection died, the other follows redirects
 * under rules about origin and credentials. Both send through the same client, so the new request
 * passes the whole client again, and marks in the request's `extra` map keep this from going on
 * without end. dropCredentials removes secrets from a request that leaves its origin.
 */
#include "server_core/server_transport.h"

#include "server_core/authorization.h"
#include "server_core/http_client.h"
#include "server_core/network_adapter.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"
#include "server_core/slot_limited_adapter.h"

#include <QUrlQuery>

#include <algorithm>
#include <variant>

namespace tarvo {

using Kind = HttpClientException::Kind;

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

namespace {

// ---- dead-connection retry ----

class DeadConnectionRetry : public Interceptor {
public:
    // The pointer is weak because the client holds its interceptors; a shared one would form a
    // cycle and keep both alive. The client must already be owned by a shared_ptr, or the lock
    // below yields nothing and no retry happens.
    explicit DeadConnectionRetry(HttpClient &client) : m_client(client.weak_from_this()) {}

    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        auto client = m_client.lock();
        if (!client || !shouldRetry(error))
            co_return ErrorDecision::next(std::move(error));
        RequestOptions again = markRetried(error);
        HttpOutcome outcome = co_await client->fetchOutcome(std::move(again));
        if (outcome.response)
            co_return ErrorDecision::resolve(std::move(*outcome.response));
        // The second failure replaces the first one.
        co_return ErrorDecision::reject(std::move(*outcome.error));
    }

private:
    // Only a GET is repeated: the server may have acted on the first request before the connection
    // died, and repeating a POST could act twice.
    static bool shouldRetry(const HttpError &error)
    {
        if (error.exception.kind() != Kind::unknown)
            return false;
        if (error.cause != TransportCause::socket && error.cause != TransportCause::protocol)
            return false;
        // The mark set by markRetried limits this to one repeat. Redirect hops copy `extra`, so a
        // hop that follows a repeated request is not repeated either.
        if (error.request.extra.value(QString::fromLatin1(kExtraConnectionRetry)).toBool())
            return false;
        return error.request.method.toUpper() == "GET";
    }

    static RequestOptions markRetried(HttpError &error)
    {
        RequestOptions options = error.request;
        options.extra.insert(QString::fromLatin1(kExtraConnectionRetry), true);
        ServerLog::network(QStringLiteral("Connection died before answering, asking again: ")
                               + QString::fromLatin1(options.method) + QLatin1Char(' ') + maskSecretsInUrl(options.uri()),
                           ServerLogLevel::warning, error.exception.underlyingError().isEmpty()
                               ? error.exception.message()
                               : error.exception.underlyingError());
        return options;
    }

    std::weak_ptr<HttpClient> m_client;
};

// ---- redirect follower ----

bool isFollowedRedirect(int status) { return status == 301 || status == 302 || status == 307 || status == 308; }

// A redirect answer this follower does not send on: the caller gets this
// failure instead of the answer.
HttpError refusedHop(const HttpError &error, const QUrl &target)
{
    // Callers must have checked that the error carries a response; nextHop does so first.
    const int status = error.response->statusCode;
    const QString message = QStringLiteral("The server sent the request on to another address (%1); it was not sent there")
                                .arg(target.host());
    ServerLog::network(QStringLiteral("Refused a %1 redirect of %2 %3 to another origin: %4")
                           .arg(status)
                           .arg(QString::fromLatin1(error.request.method), maskSecretsInUrl(error.request.uri()),
                                maskSecretsInUrl(target)),
                       ServerLogLevel::warning);
    // The original response stays attached. The kind and cause chosen here are ones that
    // DeadConnectionRetry leaves alone.
    return HttpError{HttpClientException(HttpClientException::Kind::badResponse, message, status), error.request,
                     error.response, TransportCause::none};
}

class RedirectFollower : public Interceptor {
public:
    explicit RedirectFollower(HttpClient &client) : m_client(client.weak_from_this()) {}

    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        auto client = m_client.lock();
        // The empty state means that the answer is not followed, or that the client is gone; the
        // original error then goes on unchanged.
        std::variant<std::monostate, RequestOptions, HttpError> hop;
        if (client)
            hop = nextHop(error);
        if (auto *refused = std::get_if<HttpError>(&hop))
            co_return ErrorDecision::next(std::move(*refused));
        auto *next = std::get_if<RequestOptions>(&hop);
        if (!next)
            co_return ErrorDecision::next(std::move(error));
        // A further redirect of this hop is handled inside this call, one level deeper, with the
        // depth carried in `extra`.
        HttpOutcome outcome = co_await client->fetchOutcome(std::move(*next));
        if (outcome.response)
            co_return ErrorDecision::resolve(std::move(*outcome.response));
        co_return ErrorDecision::next(std::move(*outcome.error));
    }

private:
    // The request for the next hop; nothing when this answer is not followed;
    // a failure when the hop would carry the request's body to another origin.
    static std::variant<std::monostate, RequestOptions, HttpError> nextHop(const HttpError &error)
    {
        if (!error.response || !isFollowedRedirect(error.response->statusCode))
            return {};
        // A request without the entry is the first one, at depth 0. Once the limit is reached, the
        // redirect itself is what the caller gets as the error.
        const int depth = error.request.extra.value(QString::fromLatin1(kExtraRedirectDepth), 0).toInt();
        if (depth >= kMaxRedirects)
            return {};
        if (error.response->headerCount("location") != 1)
            return {};
        const QByteArray location = error.response->header("location").trimmed();
        if (location.isEmpty())
            return {};
        const QUrl from = error.request.uri();
        const QUrl target = from.resolved(QUrl::fromEncoded(location));
        if (!target.isValid())
            return {};
        if (from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")) {
            ServerLog::network(QStringLiteral("Refused redirect from https to %1: %2")
                                   .arg(target.scheme(), maskSecretsInUrl(target)),
                               ServerLogLevel::warning);
            return {};
        }

        // The origin is compared with the request's base URL, not with the previous hop. In a
        // chain from A to B and back to A, the last hop therefore counts as home again.
        const bool foreign = !isSameOrigin(target, QUrl(error.request.baseUrl));
        const bool plainGet = error.request.method == "GET" || error.request.method == "HEAD";
        const int status = error.response->statusCode;
        // 307 and 308 must repeat method and body, which never go to another origin.
        if (foreign && (status == 307 || status == 308) && (!plainGet || error.request.body))
            return refusedHop(error, target);

        // Within the same origin, method and body are repeated for all four statuses, so a POST
        // answered with 301 remains a POST.
        RequestOptions next;
        next.method = error.request.method;
        next.body = error.request.body;
        next.query = error.request.query;
        next.headers = error.request.headers;
        next.extra = error.request.extra;
        next.extra.insert(QString::fromLatin1(kExtraRedirectDepth), depth + 1);
        // The target's own query stays in the path; the request's query is added to it.
        next.path = target.toString(QUrl::FullyEncoded);
        next.baseUrl = error.request.baseUrl;
        if (foreign) {
            // Credentials never travel to another origin, and neither does a
            // body: a moved form goes on as a plain GET.
            next.extra.insert(QString::fromLatin1(kExtraDropCredentials), true);
            // A POST answered with 302 to a foreign host becomes a GET without body or content
            // type. A HEAD without a body stays a HEAD.
            if (!plainGet || next.body) {
                next.method = "GET";
                next.body.reset();
                next.removeHeader("Content-Type");
            }
        }
        // The test is on the mark, not on `foreign`: the mark is inherited through `extra`, so
        // credentials stay off even when a later hop returns to the base origin.
        if (next.extra.value(QString::fromLatin1(kExtraDropCredentials)).toBool())
            dropCredentials(next);
        return next;
    }

    std::weak_ptr<HttpClient> m_client;
};

} // namespace

// Secrets can sit in three places: the headers, the separate query list and the query inside an
// absolute path. All three are handled, the last one only where needed.
void dropCredentials(RequestOptions &options)
{
    options.headers.removeIf([](const auto &h) { return isCredentialHeader(h.first); });
    QueryParams kept;
    for (const auto &item : options.query.items()) {
        if (!isSecretQueryKey(item.first))
            kept.add(item.first, item.second);
    }
    options.query = kept;
    // An absolute URL may carry its own query.
    const QUrl path(options.path);
    if (path.isRelative() || !path.hasQuery())
        return;
    const auto items = QUrlQuery(path).queryItems();
    // The path is rewritten only if it holds a secret key; otherwise it stays exactly as it was
    // written.
    if (std::any_of(items.begin(), items.end(), [](const auto &item) { return isSecretQueryKey(item.first); }))
        options.path = stripSecretsFromUrl(path);
}

std::shared_ptr<Interceptor> deadConnectionRetryInterceptor(HttpClient &client)
{
    return std::make_shared<DeadConnectionRetry>(client);
}

std::shared_ptr<Interceptor> redirectInterceptor(HttpClient &client) { return std::make_shared<RedirectFollower>(client); }

void configureServerDio(HttpClient &client, std::optional<Milliseconds> idleTimeout)
{
    // The slot limiter wraps the network adapter, so a request waiting for a slot has not reached
    // the network. The user agent is passed as a function, not as a fixed text. The redirect
    // interceptor is not installed here.
    auto network = std::make_shared<NetworkAdapter>(client.sharedClock(), []() { return serverUserAgent().toUtf8(); },
                                                    idleTimeout.value_or(Milliseconds(15000)));
    client.setAdapter(std::make_shared<SlotLimitedAdapter>(std::move(network)));
    client.setDecoder(std::make_shared<ResponseDecoder>());
    client.addInterceptor(deadConnectionRetryInterceptor(client));
}

} // namespace tarvo
