/*
 * Sends the companion plugin's link routes and the request service's forwarded operations over
 * HTTP, and turns the replies into JSON, records or exceptions. pluginRequest builds the address
 * and authorization header, replyOf obtains a reply whatever its status or throws the transport's
 * failure, and checkedAnswer, loginOutcome or quickConnectOutcome judges it. Forwarded operations
 * also pass through unwrapProxyEnvelope before that judgement; the plugin's own routes do not. The
 * requests share one HTTP client, and once close() has run new ones are refused. The last part
 * names the refusal kinds and maps reply statuses to SeerrRequestException.
 */
#include "data/repositories/seerr_proxy_client.h"

#include "data/requests/seerr_record_io.h"
#include "server_core/json_readers.h"
#include "data/repositories/repository_support.h"

#include "server_core/answer_json.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/http_client_exception.h"
#include "server_core/server_transport.h"

#include <QStringDecoder>

namespace tarvo {
inline namespace seerr_proxy {

namespace {

constexpr std::chrono::milliseconds kSeerrProxyTimeout{30000};

// Any present value in its text form (a number in its digits).
std::optional<QString> seerrProxyText(const Json &json, const char *key)
{
    // A missing member and a null one both give none. Other values keep their JSON form: 7 becomes
    // "7" and true becomes "true", while a text loses its quotes.
    const Json *v = jsonread::find(json, key);
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::isString(v) ? jsonread::str(v) : QString::fromStdString(v->dump());
}

// 303 is not in this set, so validateStatus accepts it and it is judged like any other reply
// outside 200 to 299.
bool isRedirectStatus(int status) { return status == 301 || status == 302 || status == 307 || status == 308; }

// Each request, reply and transport failure as a network line, URLs masked.
class SeerrTrafficLog final : public Interceptor {
public:
    std::optional<HttpResponse> onRequest(RequestOptions &options) override
    {
        // Without a sink the line is not built at all, which spares the masking work on each
        // request.
        if (ServerLog::hasSink())
            ServerLog::network(QStringLiteral("-> ") + QString::fromLatin1(options.method) + QLatin1Char(' ')
                               + maskSecretsInUrl(options.uri()));
        return std::nullopt;
    }
    void onResponse(HttpResponse &response) override
    {
        if (ServerLog::hasSink())
            ServerLog::network(QStringLiteral("<- ") + QString::number(response.statusCode) + QLatin1Char(' ')
                               + QString::fromLatin1(response.request.method) + QLatin1Char(' ')
                               + maskSecretsInUrl(response.request.uri()));
    }
    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        if (ServerLog::hasSink()) {
            // The cause is the reply's status when one arrived, otherwise the name of the failure
            // kind, so a line ends in "(500)" for a server error.
            const QString cause = error.response ? QString::number(error.response->statusCode)
                                                 : HttpClientException::kindName(error.exception.kind());
            const QString text = error.exception.message().isEmpty() ? error.exception.toString() : error.exception.message();
            ServerLog::network(QStringLiteral("x ") + QString::fromLatin1(error.request.method) + QLatin1Char(' ')
                                   + maskSecretsInUrl(error.request.uri()) + QStringLiteral(" (") + cause
                                   + QLatin1Char(')'),
                               ServerLogLevel::error, text);
        }
        // The error goes on unchanged: logging must not swallow a failure that replyOf still has
        // to throw or turn into a reply.
        co_return ErrorDecision::next(std::move(error));
    }
};

// The body inside the plugin's "FileContents" envelope; the reply as it came
// when there is none or it does not decode.
Json unwrapProxyEnvelope(Json body)
{
    if (!body.is_object())
        return body;
    const auto member = body.find("FileContents");
    if (member == body.end() || member->is_null())
        return body;
    // A wrong type fails outright, while a text that cannot be decoded falls through to the end
    // and returns the body as received.
    if (!member->is_string())
        throw FormatError("The proxy envelope's \"FileContents\" is not a text");
    QString problem;
    const QByteArray encoded = QByteArray::fromStdString(member->get_ref<const std::string &>());
    // By default Qt skips illegal Base64 characters and returns whatever is left; aborting makes
    // damaged input show up as an error.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        problem = QStringLiteral("invalid Base64");
    } else {
        // Stateless makes a multi-byte sequence cut off at the end count as an error, instead of
        // being kept for a next call that never comes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)utf8.decode(*decoded); // only to find malformed sequences
        if (utf8.hasError()) {
            problem = QStringLiteral("invalid UTF-8");
        } else {
            Json inner;
            const QByteArray bytes = *decoded;
            // parseAnswerJson returns an error text on failure and nothing on success, so the true
            // branch here is the failing one.
            if (const auto error = parseAnswerJson(bytes.constData(), bytes.constData() + bytes.size(), inner))
                problem = QString::fromStdString(*error);
            else
                return inner;
        }
    }
    if (ServerLog::hasSink())
        ServerLog::network(QStringLiteral("[Seerr] Failed to unwrap proxy envelope: ") + problem);
    return body;
}

// A reply's body as the operation reads it.
Json decodedBody(const QByteArray &raw)
{
    Json out;
    // A blank body becomes null, and one that is not JSON becomes a JSON text holding its raw
    // bytes. A later reader can therefore tell "nothing" from "something unreadable" without an
    // exception being raised here.
    if (raw.trimmed().isEmpty() || parseAnswerJson(raw.constData(), raw.constData() + raw.size(), out))
        return raw.trimmed().isEmpty() ? Json() : Json(raw.toStdString());
    return out;
}

// "<operation>: HTTP <status> - <message>", the service's text trimmed and cut to 200.
QString seerrProxyStatusMessage(const QString &operation, int status, const Json &body)
{
    // For "getRequests", 500 and {"message": "boom"} the result is "getRequests: HTTP 500 - boom";
    // without a usable detail it ends after the status.
    QString message = operation + QStringLiteral(": HTTP ") + QString::number(status);
    QString detail;
    for (const char *key : {"message", "error", "code"}) {
        if (auto text = seerrProxyText(body, key)) {
            detail = text->trimmed(); // the first present member decides, blank or not
            break;
        }
    }
    if (!detail.isEmpty()) {
        // The limit counts UTF-16 units before the dots are added, so a detail of 250 units ends
        // up 203 long.
        if (detail.size() > 200)
            detail = detail.left(200) + QStringLiteral("...");
        message += QStringLiteral(" - ") + detail;
    }
    return message;
}

// Implements the client over one shared HttpClient. The methods copy m_http into a local before
// waiting and use no member afterwards, so a reply can still be processed once this object is
// gone.
class SeerrProxyHttpClient final : public SeerrProxyClient {
public:
    SeerrProxyHttpClient(const VelkoraProxyConfig &config, QByteArray pin) : m_config(config)
    {
        // pluginRequest's paths begin with a slash, so trailing ones are cut here: "host/base//"
        // becomes "host/base".
        while (m_config.serverBaseUrl.endsWith(QLatin1Char('/')))
            m_config.serverBaseUrl.chop(1);
        BaseOptions options;
        // The origin a redirect is judged against: credentials follow only within it.
        options.baseUrl = m_config.serverBaseUrl;
        options.connectTimeout = kSeerrProxyTimeout;
        options.receiveTimeout = kSeerrProxyTimeout;
        options.sendTimeout = kSeerrProxyTimeout;
        // Every reply is the operation's to judge, except the redirects the
        // shared transport follows (or refuses) itself.
        options.validateStatus = [](int status) { return !isRedirectStatus(status); };
        options.pinnedCertificateSha256 = std::move(pin);
        m_http = HttpClient::create(std::move(options));
        configureServerDio(*m_http);
        m_http->addInterceptor(std::make_shared<SeerrTrafficLog>());
        m_http->addInterceptor(redirectInterceptor(*m_http));
    }
    ~SeerrProxyHttpClient() override { close(); }

    QCoro::Task<VelkoraStatusResponse> getVelkoraStatus() override
    {
        // The status route belongs to the plugin itself, so the call is marked as such: its path
        // gets no "Api/" prefix and its reply is not unwrapped.
        SeerrCall call{QStringLiteral("getVelkoraStatus"), "GET", QStringLiteral("Status")};
        call.plugin = true;
        const Json answer = co_await send(std::move(call));
        auto status = VelkoraStatusResponse::fromJson(answer);
        co_return status;
    }

    QCoro::Task<VelkoraLoginResponse> velkoraLogin(QString authType, QString username, QString password) override
    {
        RequestOptions request = pluginRequest("POST", QStringLiteral("Login"));
        // The record's members run username, password, authType, while this method takes authType
        // first. Since all three are texts, a mixed-up order would still compile.
        request.setJsonBody(VelkoraLoginRequest{username, password, authType}.toJson());
        std::shared_ptr<HttpClient> http = m_http;
        const HttpResponse response = co_await replyOf(http, std::move(request));
        auto login = loginOutcome(response);
        co_return login;
    }

    QCoro::Task<VelkoraQuickConnectResult> velkoraQuickConnectLogin(QString username) override
    {
        // Avoids send() because a refusal is a normal result here: quickConnectOutcome reports it
        // in the record. A transport failure still throws.
        RequestOptions request = pluginRequest("POST", QStringLiteral("Login"));
        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        // An empty name is left out of the body instead of being sent as an empty text.
        if (!username.isEmpty())
            body["username"] = username.toStdString();
        body["authType"] = "quickconnect";
        request.setJsonBody(body);
        std::shared_ptr<HttpClient> http = m_http;
        const HttpResponse response = co_await replyOf(http, std::move(request));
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
        // A plugin path such as "Status" becomes "/Velkora/Seerr/Status", and a service path such
        // as "request/count" becomes "/Velkora/Seerr/Api/request/count". The call is copied from,
        // not moved, because its operation name and flags are needed again after the reply.
        RequestOptions request = pluginRequest(call.method, call.plugin ? call.path : QStringLiteral("Api/") + call.path);
        request.query = call.query;
        // A POST without a body, such as approving a request, still declares JSON as its content
        // type.
        if (call.body)
            request.setJsonBody(*call.body);
        else if (call.method == "POST")
            request.setHeader("Content-Type", "application/json");
        std::shared_ptr<HttpClient> http = m_http;
        HttpResponse response = co_await replyOf(http, std::move(request));
        // Unwrapping comes before the status check so that a failure's message is read from the
        // service's own answer and not from the envelope around it.
        if (!call.plugin)
            response.data() = unwrapProxyEnvelope(std::move(response.data()));
        auto answer = checkedAnswer(call, response);
        co_return answer;
    }

    void close() override
    {
        // The destructor calls this too, so a second call has to do nothing.
        if (m_closed)
            return;
        m_closed = true;
        m_http->close(true);
    }

private:
    RequestOptions pluginRequest(const QByteArray &method, const QString &path) const
    {
        // Checked before anything is built, so a closed client never reaches the HTTP layer.
        if (m_closed)
            throw StateError("The request-service client is closed");
        RequestOptions request;
        request.method = method;
        request.path = QStringLiteral("/Velkora/Seerr/") + path;
        request.setHeader("Authorization", pluginAuthorizationHeader(m_config.device, m_config.accessToken));
        request.responseType = ResponseType::json;
        return request;
    }

    static bool okStatus(int status) { return status >= 200 && status < 300; }

    // The reply, also when it is a redirect the transport did not follow
    // (too many hops, or from https to http): that one is judged like any
    // other reply outside 200 to 299.
    static QCoro::Task<HttpResponse> replyOf(std::shared_ptr<HttpClient> http, RequestOptions request)
    {
        HttpOutcome outcome = co_await http->fetchOutcome(std::move(request));
        if (outcome.response)
            co_return std::move(*outcome.response);
        HttpError &error = *outcome.error;
        // validateStatus rejects redirects, so one that was not followed arrives as an error
        // carrying its reply. It becomes a plain reply again, with its body decoded here from the
        // raw bytes.
        if (error.response && isRedirectStatus(error.response->statusCode)) {
            HttpResponse reply = std::move(*error.response);
            reply.data() = decodedBody(reply.rawBody);
            co_return reply;
        }
        throw error.exception;
    }

    static Json checkedAnswer(const SeerrCall &call, const HttpResponse &response)
    {
        const Json &data = response.data();
        // This must precede the success check: 202 lies within 200 to 299 and would otherwise pass
        // as success instead of raising noSeasonsAvailable.
        if (call.requestChange) {
            if (auto refused = SeerrRequestException::fromResponse(response.statusCode, data))
                throw *refused;
        }
        if (!okStatus(response.statusCode))
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      seerrProxyStatusMessage(call.operation, response.statusCode, data),
                                      response.statusCode, response.rawBody);
        if (!call.mapAnswer)
            return data;
        if (data.is_null())
            return Json::object();
        // A text answer is accepted when it is blank, giving {}, or when it decodes to an object.
        // A text such as "[1]" decodes to a list and ends in the FormatError below.
        if (data.is_string()) {
            const std::string &text = data.get_ref<const std::string &>();
            if (QByteArray::fromStdString(text).trimmed().isEmpty())
                return Json::object();
            Json decoded;
            if (!parseAnswerJson(text.data(), text.data() + text.size(), decoded) && decoded.is_object())
                return decoded;
        }
        if (data.is_object())
            return data;
        throw FormatError((call.operation + QStringLiteral(": unexpected response body")).toStdString());
    }

    static VelkoraLoginResponse loginOutcome(const HttpResponse &response)
    {
        const Json &data = response.data();
        if (!okStatus(response.statusCode))
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      seerrProxyStatusMessage(QStringLiteral("velkoraLogin"), response.statusCode, data),
                                      response.statusCode, response.rawBody);
        VelkoraLoginResponse login = VelkoraLoginResponse::fromJson(data);
        // A 2xx reply can still carry a refusal, so the record's own flag decides and its error
        // text becomes the exception's message.
        if (!login.success)
            throw GeneralError(login.error.value_or(QStringLiteral("Velkora login failed")).toStdString());
        return login;
    }

    static VelkoraQuickConnectResult quickConnectOutcome(const HttpResponse &response)
    {
        const Json &data = response.data();
        VelkoraQuickConnectResult result;
        // Stricter than okStatus: 201 or 204 is no success here, even with "success" true.
        result.success = response.statusCode == 200 && jsonread::isTrue(jsonread::find(data, "success"));
        result.errorCode = seerrProxyText(data, "errorCode");
        if (const Json *id = jsonread::find(data, "seerrUserId"); id && !id->is_null()) {
            // A present id of another type fails the whole sign-in instead of being dropped
            // silently.
            if (!id->is_number())
                throw SeerrRecordError("velkoraQuickConnectLogin: \"seerrUserId\" must be a number");
            result.seerrUserId = jsonread::toInt(id);
        }
        result.displayName = seerrProxyText(data, "displayName");
        return result;
    }

    VelkoraProxyConfig m_config;
    std::shared_ptr<HttpClient> m_http;
    bool m_closed = false;
};

} // namespace

SeerrProxyClient::~SeerrProxyClient() = default;

namespace {

TARVO_SEERR_KEYS(VelkoraStatusResponse, enabled, authenticated, url, seerrUserId, displayName, avatar, permissions,
    sessionCreated, lastValidated)

TARVO_SEERR_KEYS(VelkoraLoginResponse, success, error, seerrUserId, displayName, avatar, permissions)

TARVO_SEERR_KEYS(VelkoraLoginRequest, username, password, authType)

const char *seerrKindName(SeerrRequestErrorKind kind)
{
    switch (kind) {
    case SeerrRequestErrorKind::permission: return "permission";
    case SeerrRequestErrorKind::noSeasonsAvailable: return "noSeasonsAvailable";
    case SeerrRequestErrorKind::quotaExceeded: return "quotaExceeded";
    case SeerrRequestErrorKind::blocklisted: return "blocklisted";
    case SeerrRequestErrorKind::duplicate: return "duplicate";
    // No default branch: unknown and a value outside the enumerators both reach the return below.
    case SeerrRequestErrorKind::unknown: break;
    }
    return "unknown";
}

} // namespace

TARVO_SEERR_RECORD_IO(VelkoraStatusResponse, "permissions")
TARVO_SEERR_RECORD_IO(VelkoraLoginResponse, "permissions")

TARVO_SEERR_RECORD_WRITER(VelkoraLoginRequest)

QString seerrRequestErrorKindText(SeerrRequestErrorKind kind)
{
    return QStringLiteral("SeerrRequestErrorKind.") + QLatin1String(seerrKindName(kind));
}

SeerrRequestException::SeerrRequestException(SeerrRequestErrorKind kind, std::optional<QString> message)
    : m_kind(kind), m_message(std::move(message))
{
    // what() hands out a pointer and may not throw, so its text is built once here and lives as
    // long as the exception. It relies on m_kind and m_message being set already.
    m_what = toString().toStdString();
}

QString SeerrRequestException::toString() const
{
    QString text = QStringLiteral("SeerrRequestException(") + QLatin1String(seerrKindName(m_kind));
    if (m_message)
        text += QStringLiteral(": ") + *m_message;
    return text + QLatin1Char(')');
}

std::optional<SeerrRequestException> SeerrRequestException::fromResponse(std::optional<int> status, const Json &body)
{
    if (!status)
        return std::nullopt;
    std::optional<QString> message;
    // Here a message counts if it is a text; a number is ignored, unlike in seerrProxyText.
    if (const Json *text = jsonread::find(body, "message"); jsonread::isString(text))
        message = jsonread::str(text);
    switch (*status) {
    case 202: return SeerrRequestException(SeerrRequestErrorKind::noSeasonsAvailable, message);
    // Without a message a 401 is not mapped, so checkedAnswer reports it as an ordinary HTTP
    // failure.
    case 401:
        if (!message)
            return std::nullopt;
        return SeerrRequestException(SeerrRequestErrorKind::permission, message);
    case 403: {
        // The order decides when several words match: a text naming both "quota" and "blocklist"
        // gives quotaExceeded. With no message the text is empty and the result is permission.
        const QString lower = message.value_or(QString()).toLower();
        if (lower.contains(QLatin1String("quota")))
            return SeerrRequestException(SeerrRequestErrorKind::quotaExceeded, message);
        if (lower.contains(QLatin1String("blocklist")) || lower.contains(QLatin1String("blacklist")))
            return SeerrRequestException(SeerrRequestErrorKind::blocklisted, message);
        return SeerrRequestException(SeerrRequestErrorKind::permission, message);
    }
    case 409: return SeerrRequestException(SeerrRequestErrorKind::duplicate, message);
    default: return std::nullopt;
    }
}

std::shared_ptr<SeerrProxyClient> makeSeerrProxyHttpClient(const VelkoraProxyConfig &config,
                                                           QByteArray pinnedCertificateSha256)
{
    return std::make_shared<SeerrProxyHttpClient>(config, std::move(pinnedCertificateSha256));
}

} // namespace seerr_proxy
} // namespace tarvo
