#include "data/repositories/seerr_proxy_client.h"

#include "server_core/json_readers.h"
#include "data/repositories/repository_support.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/http_client_exception.h"
#include "server_core/server_transport.h"

namespace tarvo {
inline namespace seerr_proxy {

namespace {

constexpr std::chrono::milliseconds kSeerrProxyTimeout{30000};

std::optional<QString> seerrProxyText(const Json &json, const char *key)
{
    const Json *v = jsonread::find(json, key);
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::isString(v) ? jsonread::str(v) : jsonread::idText(v);
}

std::optional<qint64> seerrProxyInt(const Json &json, const char *key)
{
    const Json *v = jsonread::find(json, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return jsonread::toInt(v);
}

// "<operation>: HTTP <status> - <message>", the service's text trimmed and cut to 200.
QString seerrProxyStatusMessage(const QString &operation, int status, const Json &body)
{
    QString message = operation + QStringLiteral(": HTTP ") + QString::number(status);
    QString detail;
    for (const char *key : {"message", "error", "code"}) {
        if (auto text = seerrProxyText(body, key); text && !text->trimmed().isEmpty()) {
            detail = text->trimmed();
            break;
        }
    }
    if (!detail.isEmpty()) {
        if (detail.size() > 200)
            detail = detail.left(200) + QStringLiteral("...");
        message += QStringLiteral(" - ") + detail;
    }
    return message;
}

class SeerrProxyHttpClient final : public SeerrProxyClient {
public:
    SeerrProxyHttpClient(const VelkoraProxyConfig &config, QByteArray pin) : m_config(config)
    {
        while (m_config.serverBaseUrl.endsWith(QLatin1Char('/')))
            m_config.serverBaseUrl.chop(1);
        BaseOptions options;
        options.connectTimeout = kSeerrProxyTimeout;
        options.receiveTimeout = kSeerrProxyTimeout;
        options.sendTimeout = kSeerrProxyTimeout;
        options.validateStatus = [](int) { return true; };
        options.pinnedCertificateSha256 = std::move(pin);
        m_http = HttpClient::create(std::move(options));
        configureServerDio(*m_http);
        m_http->addInterceptor(redirectInterceptor(*m_http));
    }
    ~SeerrProxyHttpClient() override { close(); }

    QCoro::Task<VelkoraStatusResponse> getVelkoraStatus() override
    {
        SeerrCall call{QStringLiteral("getVelkoraStatus"), "GET", QStringLiteral("Status")};
        call.plugin = true;
        const Json answer = co_await send(std::move(call));
        auto status = VelkoraStatusResponse::fromJson(answer);
        co_return status;
    }

    QCoro::Task<VelkoraLoginResponse> velkoraLogin(QString authType, QString username, QString password) override
    {
        RequestOptions request = pluginRequest("POST", QStringLiteral("Login"));
        request.setJsonBody(Json{{"username", username.toStdString()},
                                 {"password", password.toStdString()},
                                 {"authType", authType.toStdString()}});
        std::shared_ptr<HttpClient> http = m_http;
        const HttpResponse response = co_await http->fetch(std::move(request));
        auto login = loginOutcome(response);
        co_return login;
    }

    QCoro::Task<VelkoraQuickConnectResult> velkoraQuickConnectLogin(QString username) override
    {
        RequestOptions request = pluginRequest("POST", QStringLiteral("Login"));
        Json body = Json::object();
        if (!username.isEmpty())
            body["username"] = username.toStdString();
        body["authType"] = "quickconnect";
        request.setJsonBody(body);
        std::shared_ptr<HttpClient> http = m_http;
        const HttpResponse response = co_await http->fetch(std::move(request));
        auto result = quickConnectOutcome(response);
        co_return result;
    }

    QCoro::Task<void> velkoraLogout() override
    {
        SeerrCall call{QStringLiteral("velkoraLogout"), "DELETE", QStringLiteral("Logout")};
        call.plugin = true;
        co_await send(std::move(call));
    }

    QCoro::Task<Json> send(SeerrCall call) override
    {
        RequestOptions request = pluginRequest(call.method, call.plugin ? call.path : QStringLiteral("Api/") + call.path);
        request.query = call.query;
        if (call.body)
            request.setJsonBody(*call.body);
        std::shared_ptr<HttpClient> http = m_http;
        const HttpResponse response = co_await http->fetch(std::move(request));
        auto answer = checkedAnswer(call, response);
        co_return answer;
    }

    void close() override
    {
        if (m_closed)
            return;
        m_closed = true;
        m_http->close(true);
    }

private:
    RequestOptions pluginRequest(const QByteArray &method, const QString &path) const
    {
        if (m_closed)
            throw StateError("The request-service client is closed");
        RequestOptions request;
        request.method = method;
        request.path = m_config.serverBaseUrl + QStringLiteral("/Velkora/Seerr/") + path;
        request.setHeader("Authorization", pluginAuthorizationHeader(m_config.accessToken));
        request.responseType = ResponseType::json;
        return request;
    }

    static bool okStatus(int status) { return status >= 200 && status < 300; }

    static Json checkedAnswer(const SeerrCall &call, const HttpResponse &response)
    {
        const Json &data = response.data();
        if (!okStatus(response.statusCode))
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      seerrProxyStatusMessage(call.operation, response.statusCode, data),
                                      response.statusCode, response.rawBody);
        if (!call.mapAnswer)
            return data;
        if (data.is_null())
            return Json::object();
        if (data.is_string()) {
            const Json decoded = Json::parse(data.get<std::string>(), nullptr, false);
            if (decoded.is_object())
                return decoded;
            if (data.get<std::string>().empty())
                return Json::object();
        }
        if (data.is_object())
            return data;
        throw FormatError((call.operation + QStringLiteral(": unexpected response body")).toStdString());
    }

    static VelkoraLoginResponse loginOutcome(const HttpResponse &response)
    {
        const Json &data = response.data();
        VelkoraLoginResponse login = VelkoraLoginResponse::fromJson(data);
        if (okStatus(response.statusCode) && login.success)
            return login;
        if (!okStatus(response.statusCode) && !login.error)
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      seerrProxyStatusMessage(QStringLiteral("velkoraLogin"), response.statusCode, data),
                                      response.statusCode, response.rawBody);
        throw GeneralError(login.error.value_or(QStringLiteral("Velkora login failed")).toStdString());
    }

    static VelkoraQuickConnectResult quickConnectOutcome(const HttpResponse &response)
    {
        const Json &data = response.data();
        VelkoraQuickConnectResult result;
        result.success = response.statusCode == 200 && jsonread::isTrue(jsonread::find(data, "success"));
        result.errorCode = seerrProxyText(data, "errorCode");
        result.seerrUserId = seerrProxyInt(data, "seerrUserId");
        result.displayName = seerrProxyText(data, "displayName");
        return result;
    }

    VelkoraProxyConfig m_config;
    std::shared_ptr<HttpClient> m_http;
    bool m_closed = false;
};

} // namespace

SeerrProxyClient::~SeerrProxyClient() = default;

VelkoraStatusResponse VelkoraStatusResponse::fromJson(const Json &json)
{
    VelkoraStatusResponse status;
    status.enabled = jsonread::isTrue(jsonread::find(json, "enabled"));
    status.authenticated = jsonread::isTrue(jsonread::find(json, "authenticated"));
    status.url = seerrProxyText(json, "url");
    status.seerrUserId = seerrProxyInt(json, "seerrUserId");
    status.displayName = seerrProxyText(json, "displayName");
    status.avatar = seerrProxyText(json, "avatar");
    status.permissions = seerrProxyInt(json, "permissions").value_or(0);
    status.sessionCreated = seerrProxyText(json, "sessionCreated");
    status.lastValidated = seerrProxyText(json, "lastValidated");
    return status;
}

VelkoraLoginResponse VelkoraLoginResponse::fromJson(const Json &json)
{
    VelkoraLoginResponse login;
    login.success = jsonread::isTrue(jsonread::find(json, "success"));
    login.error = seerrProxyText(json, "error");
    login.seerrUserId = seerrProxyInt(json, "seerrUserId");
    login.displayName = seerrProxyText(json, "displayName");
    login.avatar = seerrProxyText(json, "avatar");
    login.permissions = seerrProxyInt(json, "permissions");
    return login;
}

std::shared_ptr<SeerrProxyClient> makeSeerrProxyHttpClient(const VelkoraProxyConfig &config,
                                                           QByteArray pinnedCertificateSha256)
{
    return std::make_shared<SeerrProxyHttpClient>(config, std::move(pinnedCertificateSha256));
}

} // namespace seerr_proxy
} // namespace tarvo
