#include "data/repositories/plugin_http.h"

#include "data/repositories/repository_support.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"
#include "server_core/server_transport.h"

#include <nlohmann/json.hpp>
#include <QRegularExpression>
#include <QUuid>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// The network log's lines of every plugin request: "→" when it leaves, "←"
// with the status of an answer, "✗" with the status or the failure's kind.
class PluginLogInterceptor final : public Interceptor {
public:
    std::optional<HttpResponse> onRequest(RequestOptions &options) override
    {
        if (ServerLog::hasSink())
            ServerLog::network(QStringLiteral("→ ") + QString::fromLatin1(options.method) + QLatin1Char(' ')
                               + maskSecretsInUrl(options.uri()));
        return std::nullopt;
    }

    void onResponse(HttpResponse &response) override
    {
        if (ServerLog::hasSink())
            ServerLog::network(QStringLiteral("← ") + QString::number(response.statusCode) + QLatin1Char(' ')
                               + QString::fromLatin1(response.request.method) + QLatin1Char(' ')
                               + maskSecretsInUrl(response.request.uri()));
    }

    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        if (ServerLog::hasSink()) {
            const auto &e = error.exception;
            const QString detail = e.statusCode() ? QString::number(*e.statusCode()) : HttpClientException::kindName(e.kind());
            ServerLog::network(QStringLiteral("✗ ") + QString::fromLatin1(error.request.method) + QLatin1Char(' ')
                                   + maskSecretsInUrl(error.request.uri()) + QStringLiteral(" (") + detail + QLatin1Char(')'),
                               ServerLogLevel::error, e.message().isEmpty() ? e.toString() : e.message());
        }
        co_return ErrorDecision::next(std::move(error));
    }
};

} // namespace

PluginHttp::PluginHttp(DeviceInfo device, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                       QByteArray pinnedCertificateSha256)
    : m_device(std::move(device))
{
    BaseOptions options;
    options.connectTimeout = connectTimeout;
    options.receiveTimeout = receiveTimeout;
    options.pinnedCertificateSha256 = std::move(pinnedCertificateSha256);
    m_http = HttpClient::create(std::move(options));
    configureServerDio(*m_http);
    m_http->addInterceptor(redirectInterceptor(*m_http));
    m_http->addInterceptor(std::make_shared<PluginLogInterceptor>());
}

PluginHttp::~PluginHttp()
{
    if (!m_closed)
        m_http->close(true);
}

namespace {

// A request to a plugin route of the server: base URL without trailing "/",
// the path, and the plugin's authorization.
RequestOptions pluginRouteRequest(const QByteArray &method, QString baseUrl, const QString &path, const DeviceInfo &device,
                                  const QString &token)
{
    RequestOptions request;
    request.method = method;
    while (baseUrl.endsWith(QLatin1Char('/')))
        baseUrl.chop(1);
    request.path = baseUrl + path;
    // The server's own address: a certificate pinned for it is accepted for
    // its host and port only.
    request.baseUrl = baseUrl;
    request.setHeader("Authorization", pluginAuthorizationHeader(device, token));
    return request;
}

} // namespace

QCoro::Task<nlohmann::json> PluginHttp::get(QString baseUrl, QString path, Query query, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("GET", std::move(baseUrl), path, m_device, token);
    for (const auto &[key, value] : query)
        request.query.add(key, value);
    request.responseType = ResponseType::json;
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    auto result = response.data();
    co_return result;
}

QCoro::Task<int> PluginHttp::postJson(QString baseUrl, QString path, nlohmann::json body, QString token)
{
    nlohmann::ordered_json ordered = body; // named: a coroutine's argument is never a temporary
    return postJson(std::move(baseUrl), std::move(path), std::move(ordered), std::move(token));
}

QCoro::Task<int> PluginHttp::postJson(QString baseUrl, QString path, nlohmann::ordered_json body, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("POST", std::move(baseUrl), path, m_device, token);
    request.setJsonBody(body);
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    co_return copyOf(response.statusCode);
}

QCoro::Task<int> PluginHttp::deleteRoute(QString baseUrl, QString path, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("DELETE", std::move(baseUrl), path, m_device, token);
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    co_return copyOf(response.statusCode);
}

QCoro::Task<nlohmann::json> PluginHttp::send(QByteArray method, QString baseUrl, QString path, Query query,
                                             nlohmann::json body, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest(method, std::move(baseUrl), path, m_device, token);
    for (const auto &[key, value] : query)
        request.query.add(key, value);
    if (!body.is_null())
        request.setJsonBody(body);
    request.responseType = ResponseType::json;
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    auto result = response.data();
    co_return result;
}

QCoro::Task<nlohmann::json> PluginHttp::postFile(QString baseUrl, QString path, QByteArray bytes, QString fileName,
                                                 QString contentType, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("POST", std::move(baseUrl), path, m_device, token);
    const QByteArray boundary = "----tarvo" + QUuid::createUuid().toByteArray(QUuid::Id128);
    request.setTextBody(multipartFileBody(boundary, bytes, fileName, contentType),
                        "multipart/form-data; boundary=" + boundary);
    request.responseType = ResponseType::json;
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    auto result = response.data();
    co_return result;
}

QCoro::Task<QByteArray> PluginHttp::getBytes(QString baseUrl, QString path, QString token, qint64 maxBytes)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("GET", std::move(baseUrl), path, m_device, token);
    request.responseType = ResponseType::bytes;
    request.maxBodyBytes = maxBytes;
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    co_return copyOf(response.rawBody);
}

QByteArray multipartFileBody(const QByteArray &boundary, const QByteArray &bytes, const QString &fileName,
                             const QString &contentType)
{
    QString name = fileName;
    for (QChar &c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('_');
    }
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$"));
    const QString type = token.match(contentType.trimmed()).hasMatch() ? contentType.trimmed().toLower()
                                                                         : QStringLiteral("application/octet-stream");
    QByteArray body;
    body.reserve(bytes.size() + 256);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8() + "\"\r\n";
    body += "Content-Type: " + type.toLatin1() + "\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

void PluginHttp::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_http->close(true);
}

bool isMissingPluginRoute(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        if (e.statusCode() != 404)
            return false;
        if (!e.responseBody() || e.responseBody()->isEmpty())
            return true;
        const nlohmann::json body = nlohmann::json::parse(e.responseBody()->constData(), nullptr, false);
        if (!body.is_object())
            return true;
        auto it = body.find("error");
        return it == body.end() || it->is_null();
    } catch (...) {
        return false;
    }
}

std::optional<int> httpFailureStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QByteArray> httpFailureBody(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.responseBody();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> pluginFailureMessage(const std::exception_ptr &error)
{
    const std::optional<QByteArray> body = httpFailureBody(error);
    if (!body || body->isEmpty() || body->size() > kDefaultBodyLimit)
        return std::nullopt;
    const nlohmann::json answer = nlohmann::json::parse(body->constData(), body->constData() + body->size(), nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    auto it = answer.find("Message");
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace tarvo
