#include "auth/services/emby_connect_service.h"

#include "server_core/authorization.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/server_transport.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <initializer_list>

namespace tarvo {

using json = nlohmann::json;

namespace {

const json *connectMember(const json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString connectText(const json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

// The first present member of the keys, as text.
std::optional<QString> firstConnectText(const json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (const json *v = connectMember(object, key))
            return connectText(*v);
    return std::nullopt;
}

// The answer's body as JSON; a body that came as text is decoded when not empty.
json connectBody(const HttpResponse &response)
{
    const json &data = response.data();
    if (!data.is_string())
        return data;
    const QByteArray text = QByteArray::fromStdString(data.get<std::string>()).trimmed();
    if (text.isEmpty())
        return json();
    return json::parse(text.toStdString(), nullptr, false);
}

QByteArray formEncode(const QString &value) { return QUrl::toPercentEncoding(value); }

// Remembers what each exchange address gave.
struct ExchangeAttempts {
    std::optional<EmbyConnectExchangeResult> result;
    std::optional<HttpClientException> lastHttpFailure;
    std::exception_ptr lastFailure;

    void take(const HttpOutcome &outcome, const QUrl &uri)
    {
        if (!outcome.ok()) {
            lastHttpFailure = outcome.error->exception;
            lastFailure = std::make_exception_ptr(outcome.error->exception);
            return;
        }
        const json body = connectBody(*outcome.response);
        if (!body.is_object()) {
            lastFailure =
                std::make_exception_ptr(FormatError("Invalid Emby Connect exchange response: expected JSON object"));
            return;
        }
        EmbyConnectExchangeResult r;
        r.localUserId = firstConnectText(body, {"LocalUserId", "localUserId"}).value_or(QString());
        r.accessToken = firstConnectText(body, {"AccessToken", "accessToken"}).value_or(QString());
        r.baseUrl = EmbyConnectService::baseUrlFromExchangeUri(uri);
        result = std::move(r);
    }

    EmbyConnectExchangeResult resultOrThrow() const
    {
        if (result)
            return *result;
        if (lastHttpFailure)
            throw *lastHttpFailure;
        if (lastFailure)
            std::rethrow_exception(lastFailure);
        throw FormatError("Invalid exchange response");
    }
};

// Closes the short-lived exchange client however the exchange ends.
struct ClientCloser {
    std::shared_ptr<HttpClient> client;
    ~ClientCloser()
    {
        if (client)
            client->close(true);
    }
};

std::shared_ptr<HttpClient> connectClient(const QString &baseUrl)
{
    BaseOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeout = Milliseconds(EmbyConnectService::kTimeoutMs);
    options.receiveTimeout = Milliseconds(EmbyConnectService::kTimeoutMs);
    auto client = HttpClient::create(options);
    configureServerDio(*client);
    return client;
}

} // namespace

EmbyConnectUser EmbyConnectUser::fromJson(const json &object)
{
    EmbyConnectUser user;
    user.connectUserId = firstConnectText(object, {"Id", "UserId", "ConnectUserId", "connectUserId"}).value_or(QString());
    user.name = firstConnectText(object, {"Name", "Username"}).value_or(QString());
    return user;
}

EmbyConnectAuthResponse EmbyConnectAuthResponse::fromJson(const json &object)
{
    EmbyConnectAuthResponse response;
    response.connectAccessToken =
        firstConnectText(object, {"AccessToken", "accessToken", "ConnectAccessToken", "connectAccessToken"})
            .value_or(QString());
    const json *user = connectMember(object, "User");
    if (!user)
        user = connectMember(object, "user");
    if (user && !user->is_object())
        throw FormatError("Invalid Emby Connect authenticate response: the user is not a JSON object");
    response.user = EmbyConnectUser::fromJson(user ? *user : object);
    return response;
}

EmbyConnectServer EmbyConnectServer::fromJson(const json &object)
{
    EmbyConnectServer server;
    server.accessKey = firstConnectText(object, {"AccessKey", "ConnectAccessKey", "UserAccessToken"}).value_or(QString());
    server.name = firstConnectText(object, {"Name"}).value_or(QString());
    server.url = firstConnectText(object, {"Url", "Address"});
    server.localAddress = firstConnectText(object, {"LocalAddress", "LocalAddress1"});
    return server;
}

QStringList EmbyConnectServer::candidateAddresses() const
{
    QStringList out;
    QStringList seen;
    for (const std::optional<QString> &address : {url, localAddress}) {
        QString text = address.value_or(QString()).trimmed();
        if (text.isEmpty())
            continue;
        if (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        const QUrl parsed(text, QUrl::StrictMode);
        if (parsed.isValid()) {
            QUrl rebuilt;
            rebuilt.setScheme(parsed.scheme());
            rebuilt.setUserInfo(parsed.userInfo());
            rebuilt.setHost(parsed.host());
            rebuilt.setPort(parsed.port());
            rebuilt.setPath(parsed.path());
            if (rebuilt.isValid()) {
                text = rebuilt.toString();
                if (text.endsWith(QLatin1Char('/')))
                    text.chop(1);
            }
        }
        QStringList candidates;
        if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            candidates << text;
        else
            candidates << QStringLiteral("https://") + text << QStringLiteral("http://") + text;
        for (const QString &candidate : candidates) {
            if (seen.contains(candidate.toLower()))
                continue;
            seen << candidate.toLower();
            out << candidate;
        }
    }
    return out;
}

EmbyConnectService::EmbyConnectService(DeviceInfo device, QString baseUrl)
    : m_device(std::move(device)), m_baseUrl(std::move(baseUrl)), m_http(connectClient(m_baseUrl))
{
}

EmbyConnectService::~EmbyConnectService() { m_http->close(true); }

QString EmbyConnectService::applicationHeader() const { return m_device.clientName + QLatin1Char('/') + m_device.version; }

QByteArray EmbyConnectService::authenticationForm(const QString &nameOrEmail, const QString &password)
{
    return "nameOrEmail=" + formEncode(nameOrEmail) + "&rawpw=" + formEncode(password);
}

QCoro::Task<EmbyConnectAuthResponse> EmbyConnectService::authenticate(QString nameOrEmail, QString password)
{
    RequestOptions request;
    request.method = "POST";
    request.path = QStringLiteral("user/authenticate");
    request.setHeader("X-Application", applicationHeader().toUtf8());
    request.setHeader("Accept", "application/json");
    request.setTextBody(authenticationForm(nameOrEmail, password), "application/x-www-form-urlencoded");
    const HttpResponse response = co_await m_http->fetch(std::move(request));
    const json body = connectBody(response);
    if (!body.is_object())
        throw FormatError("Invalid Emby Connect authenticate response: expected JSON object");
    co_return EmbyConnectAuthResponse::fromJson(body);
}

QCoro::Task<QList<EmbyConnectServer>> EmbyConnectService::getServers(QString connectAccessToken, QString connectUserId)
{
    RequestOptions request;
    request.path = QStringLiteral("servers");
    request.query.add(QStringLiteral("userId"), connectUserId);
    request.setHeader("X-Application", applicationHeader().toUtf8());
    request.setHeader("Accept", "application/json");
    request.setHeader("X-Connect-UserToken", connectAccessToken.toUtf8());
    const HttpResponse response = co_await m_http->fetch(std::move(request));
    json body = connectBody(response);
    if (body.is_object()) {
        const json *items = connectMember(body, "Items");
        if (!items)
            items = connectMember(body, "Servers");
        body = items ? *items : json();
    }
    if (!body.is_array())
        throw FormatError("Invalid Emby Connect servers response: expected JSON array");
    QList<EmbyConnectServer> servers;
    for (const json &element : body)
        if (element.is_object())
            servers << EmbyConnectServer::fromJson(element);
    co_return servers;
}

QList<QUrl> EmbyConnectService::exchangeUris(const QString &serverAddress)
{
    QString address = serverAddress;
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    const QUrl base(address);
    QUrl root = base;
    root.setPath(QStringLiteral("/"));
    return {base.resolved(QUrl(QStringLiteral("Connect/Exchange"))),
            root.resolved(QUrl(QStringLiteral("emby/Connect/Exchange")))};
}

QString EmbyConnectService::baseUrlFromExchangeUri(const QUrl &uri)
{
    QString path = uri.path();
    const QString tail = QStringLiteral("/Connect/Exchange");
    if (path.endsWith(tail, Qt::CaseInsensitive))
        path.chop(tail.size());
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl base;
    base.setScheme(uri.scheme());
    base.setAuthority(uri.authority());
    base.setPath(path);
    return base.toString();
}

QCoro::Task<EmbyConnectExchangeResult> EmbyConnectService::exchange(QString accessKey, QString connectUserId,
                                                                   QString serverAddress)
{
    const ClientCloser closer{connectClient(QString())};
    const QList<QUrl> uris = exchangeUris(serverAddress);
    // Read before the first answer: nothing of the service is read once the
    // exchange waits (the run may end meanwhile).
    const QByteArray application = applicationHeader().toUtf8();
    const QByteArray authorization = buildServerAuthorizationHeader(m_device, QString::fromLatin1(kEmbyAuthScheme)).toUtf8();
    ExchangeAttempts attempts;
    const HttpOutcome first =
        co_await exchangeAt(closer.client, uris.at(0), accessKey, connectUserId, application, authorization);
    attempts.take(first, uris.at(0));
    if (attempts.result)
        co_return attempts.resultOrThrow();
    const HttpOutcome second =
        co_await exchangeAt(closer.client, uris.at(1), accessKey, connectUserId, application, authorization);
    attempts.take(second, uris.at(1));
    co_return attempts.resultOrThrow();
}

QCoro::Task<HttpOutcome> EmbyConnectService::exchangeAt(std::shared_ptr<HttpClient> client, QUrl uri,
                                                        QString accessKey, QString connectUserId,
                                                        QByteArray application, QByteArray authorization)
{
    RequestOptions request;
    QUrl target = uri;
    const QUrlQuery own(uri);
    for (const auto &[key, value] : own.queryItems(QUrl::FullyDecoded))
        request.query.add(key, value);
    request.query.add(QStringLiteral("format"), "json");
    request.query.add(QStringLiteral("ConnectUserId"), connectUserId);
    target.setQuery(QString());
    target.setFragment(QString());
    request.path = target.toString();
    request.setHeader("X-Emby-Token", accessKey.toUtf8());
    request.setHeader("X-Application", application);
    request.setHeader("Accept", "application/json");
    request.setHeader("X-Emby-Authorization", authorization);
    co_return co_await client->fetchOutcome(std::move(request));
}

} // namespace tarvo
