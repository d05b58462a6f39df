#include "data/repositories/plugin_http.h"

#include "data/repositories/repository_support.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/server_transport.h"

#include <nlohmann/json.hpp>

namespace tarvo {

PluginHttp::PluginHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                       QByteArray pinnedCertificateSha256)
{
    BaseOptions options;
    options.connectTimeout = connectTimeout;
    options.receiveTimeout = receiveTimeout;
    options.pinnedCertificateSha256 = std::move(pinnedCertificateSha256);
    m_http = HttpClient::create(std::move(options));
    configureServerDio(*m_http);
}

PluginHttp::~PluginHttp()
{
    if (!m_closed)
        m_http->close(true);
}

namespace {

// A request to a plugin route of the server: base URL without trailing "/",
// the path, and the plugin's authorization.
RequestOptions pluginRouteRequest(const QByteArray &method, QString baseUrl, const QString &path, const QString &token)
{
    RequestOptions request;
    request.method = method;
    while (baseUrl.endsWith(QLatin1Char('/')))
        baseUrl.chop(1);
    request.path = baseUrl + path;
    request.setHeader("Authorization", pluginAuthorizationHeader(token));
    return request;
}

} // namespace

QCoro::Task<nlohmann::json> PluginHttp::get(QString baseUrl, QString path, Query query, QString token)
{
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("GET", std::move(baseUrl), path, token);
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
    if (m_closed)
        throw StateError("The plugin client is closed");
    RequestOptions request = pluginRouteRequest("POST", std::move(baseUrl), path, token);
    request.setJsonBody(body);
    std::shared_ptr<HttpClient> http = m_http;
    const HttpResponse response = co_await http->fetch(std::move(request));
    co_return response.statusCode;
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

} // namespace tarvo
