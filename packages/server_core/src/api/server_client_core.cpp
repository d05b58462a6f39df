/*
 * Sets up the HTTP client for one server and the state block that goes with it. The constructor
 * fills the state, creates the client and adds two interceptors: one for redirects and one that
 * authorizes and logs. The state is held by shared_ptr, so the interceptor and the supplier
 * lambdas see later changes to the token or user id and stay valid even if they outlive the core.
 * Parsed base URL and Authorization header are cached in the state and rebuilt when their inputs
 * differ.
 */
#include "server_core/server_client_core.h"

#include "server_core/authorization.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/media_server_client.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"
#include "server_core/server_transport.h"

namespace tarvo {

// Tests the end of the path only, so a server mounted under a prefix still matches and a query
// string does not matter.
bool isProgressPing(const QUrl &uri) { return uri.path().endsWith(QLatin1String("/Sessions/Playing/Progress")); }

const QUrl &ServerClientState::baseOrigin() const
{
    // baseUrl is a plain member that can be assigned directly, so the cache compares it with the
    // text it last parsed instead of relying on a setter to invalidate it.
    if (!m_baseOriginValid || m_parsedBaseUrl != baseUrl) {
        m_parsedBaseUrl = baseUrl;
        m_baseOrigin = QUrl(baseUrl);
        m_baseOriginValid = true;
    }
    return m_baseOrigin;
}

const QByteArray &ServerClientState::authorizationHeader(const QString &scheme) const
{
    // The header depends on scheme, token and device, and a change in one of them forces a
    // rebuild. The valid flag covers the first call, when the remembered inputs could already
    // equal the current ones.
    if (!m_authorizationHeaderValid || m_headerScheme != scheme || m_headerToken != accessToken
        || !(m_headerDevice == deviceInfo)) {
        m_headerScheme = scheme;
        m_headerToken = accessToken;
        m_headerDevice = deviceInfo;
        m_authorizationHeader = buildServerAuthorizationHeader(deviceInfo, scheme, accessToken).toUtf8();
        m_authorizationHeaderValid = true;
    }
    // The reference points at the cached member, so a later call with other inputs overwrites what
    // it shows.
    return m_authorizationHeader;
}

namespace {

// Puts the Authorization header on every request and logs one line per
// request, answer and failure (URIs with secrets masked, never headers).
class AuthorizationAndLogging : public Interceptor {
public:
    AuthorizationAndLogging(std::shared_ptr<ServerClientState> state, QString scheme)
        : m_state(std::move(state)), m_scheme(std::move(scheme))
    {
    }

    std::optional<HttpResponse> onRequest(RequestOptions &options) override
    {
        const QUrl uri = options.uri();
        // A request counts as foreign when its extra data carries the drop flag or when its
        // address is not on the server's origin; the flag wins even for a same-origin address.
        const bool foreign = options.extra.value(QString::fromLatin1(kExtraDropCredentials)).toBool()
            || !isSameOrigin(uri, m_state->baseOrigin());
        if (foreign) {
            // No credential leaves the server's origin.
            dropCredentials(options);
        } else {
            options.setHeader("Authorization", m_state->authorizationHeader(m_scheme));
        }
        // Lines are only built when someone listens.
        if (ServerLog::hasSink() && !isProgressPing(uri))
            ServerLog::network(QStringLiteral("→ ") + QString::fromLatin1(options.method) + QLatin1Char(' ') + maskSecretsInUrl(uri));
        // No response is supplied here; the method only edits the request's headers.
        return std::nullopt;
    }

    void onResponse(HttpResponse &response) override
    {
        const QUrl uri = response.request.uri();
        // Progress pings are counted whether or not anyone listens, so that
        // the pings logged stay one in twelve.
        if (isProgressPing(uri) && !progressPingIsDue())
            return;
        if (!ServerLog::hasSink())
            return;
        ServerLog::network(QStringLiteral("← ") + QString::number(response.statusCode) + QLatin1Char(' ')
                           + QString::fromLatin1(response.request.method) + QLatin1Char(' ') + maskSecretsInUrl(uri));
    }

    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        if (ServerLog::hasSink())
            logFailure(error);
        // The error is passed on unchanged; a failed progress ping is logged each time and does
        // not advance the ping counter.
        co_return ErrorDecision::next(std::move(error));
    }

private:
    // Pings 1, 13, 25 and so on are due, because the counter is raised before the test: 13 % 12 ==
    // 1. The counter lives in the shared state.
    bool progressPingIsDue() { return ++m_state->progressPings % 12 == 1; }

    static void logFailure(const HttpError &error)
    {
        const auto &e = error.exception;
        // An HTTP status is shown when there is one; a failure without an answer shows the name of
        // its kind instead.
        const QString detail = e.statusCode() ? QString::number(*e.statusCode()) : HttpClientException::kindName(e.kind());
        ServerLog::network(QStringLiteral("✗ ") + QString::fromLatin1(error.request.method) + QLatin1Char(' ')
                               + maskSecretsInUrl(error.request.uri()) + QStringLiteral(" (") + detail + QLatin1Char(')'),
                           ServerLogLevel::error, e.message().isEmpty() ? e.toString() : e.message());
    }

    std::shared_ptr<ServerClientState> m_state;
    QString m_scheme;
};

} // namespace

ServerClientCore::ServerClientCore(ServerType type, QString baseUrl, DeviceInfo deviceInfo, Milliseconds receiveTimeout,
                                   QByteArray pinnedCertificateSha256)
    : m_state(std::make_shared<ServerClientState>())
{
    m_state->serverType = type;
    // Copied, not moved, because the same string is moved into the client options further down.
    m_state->baseUrl = baseUrl;
    m_state->deviceInfo = std::move(deviceInfo);

    BaseOptions options;
    options.baseUrl = std::move(baseUrl);
    // Redirects are left to the redirect interceptor added below.
    options.followRedirects = false;
    options.connectTimeout = Milliseconds(8000);
    options.receiveTimeout = receiveTimeout;
    options.pinnedCertificateSha256 = std::move(pinnedCertificateSha256);
    m_http = HttpClient::create(std::move(options));
    configureServerDio(*m_http);
    // This interceptor is built from a reference to the client that will hold it, so the client
    // has to exist first.
    m_http->addInterceptor(redirectInterceptor(*m_http));
    m_http->addInterceptor(std::make_shared<AuthorizationAndLogging>(
        m_state, QString::fromLatin1(type == ServerType::emby ? kEmbyAuthScheme : kJellyfinAuthScheme)));
}

QString ServerClientCore::requireUserId() const
{
    if (!m_state->userId)
        throw StateError(kUserIdNotConfigured);
    return *m_state->userId;
}

UserIdSupplier ServerClientCore::userIdSupplier() const
{
    // Captures the shared state and not this. The check runs at each call, so a supplier may be
    // made before a user id is set and throws only if it is called too early.
    return [state = m_state]() {
        if (!state->userId)
            throw StateError(kUserIdNotConfigured);
        return *state->userId;
    };
}

BaseUrlSupplier ServerClientCore::baseUrlSupplier() const
{
    return [state = m_state]() { return state->baseUrl; };
}

TokenSupplier ServerClientCore::tokenSupplier() const
{
    return [state = m_state]() { return state->accessToken; };
}

void ServerClientCore::dispose() { m_http->close(false); }

} // namespace tarvo
