/*
 * Finds out whether a media server answers at an address, and of which type. probeServerPublicInfo
 * tries the known paths in turn; for each, probePath follows redirects itself and readAnswer turns
 * the final response into a result. The first usable result ends the search. Otherwise the last
 * client error is thrown, or nothing is returned when no path raised one. The client should come
 * from createProbeClient, whose settings let redirects arrive as plain responses.
 */
#include "server_core/server_probe.h"

#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"
#include "server_core/server_transport.h"

#include <nlohmann/json.hpp>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServerProbe, "tarvotv.network.probe")

namespace tarvo {

namespace {

// At most one member is set. Both empty means that the server answered, but not with usable public
// information.
struct PathAttempt {
    std::optional<ServerProbeResult> result;
    std::optional<HttpClientException> error;
};

// Every hop carries the probed address as its base URL: a pinned certificate
// is accepted for that host and port only, so a redirect elsewhere does not
// inherit it.
RequestOptions probeRequest(const QString &url, const QString &address)
{
    RequestOptions options;
    options.method = "GET";
    options.path = url;
    options.baseUrl = address;
    return options;
}

// The next URL to ask when the answer is a redirect this probe follows.
std::optional<QString> redirectTarget(const HttpResponse &response, const QString &current, int followed)
{
    const int status = response.statusCode;
    if (status != 301 && status != 302 && status != 307 && status != 308)
        return std::nullopt;
    // Several Location headers leave the target ambiguous, so the redirect is then not followed.
    // The 3xx response becomes the final answer, which readAnswer turns into no result.
    if (followed >= kMaxRedirects || response.headerCount("location") != 1)
        return std::nullopt;
    const QByteArray location = response.header("location").trimmed();
    if (location.isEmpty())
        return std::nullopt;
    const QUrl from(current);
    const QUrl target = from.resolved(QUrl::fromEncoded(location));
    if (!target.isValid())
        return std::nullopt;
    if (from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")) {
        ServerLog::network(QStringLiteral("Probe refused a redirect from https to http: ") + maskSecretsInUrl(target),
                           ServerLogLevel::warning);
        return std::nullopt;
    }
    return target.toString(QUrl::FullyEncoded);
}

std::optional<nlohmann::json> asJsonMap(const nlohmann::json &body)
{
    if (body.is_object())
        return body;
    // The object may also arrive wrapped in a JSON string, which needs a second parse. Text that
    // does not parse counts as no answer, not as an error.
    if (body.is_string()) {
        try {
            nlohmann::json decoded = nlohmann::json::parse(body.get_ref<const std::string &>());
            if (decoded.is_object())
                return decoded;
        } catch (const nlohmann::json::exception &error) {
            qCDebug(lcServerProbe) << "public information is text that is not JSON:" << error.what();
        }
    }
    return std::nullopt;
}

std::optional<QString> optionalText(const nlohmann::json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    // This exception is not caught in probePath or probeServerPublicInfo, so a wrongly typed field
    // ends the whole probe without trying the remaining paths.
    if (!it->is_string())
        throw FormatError(std::string("Probe answer: \"") + key + "\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

// Reads the final answer of one probe path.
std::optional<ServerProbeResult> readAnswer(const HttpResponse &response, const QString &current, const QString &address)
{
    if (response.statusCode < 200 || response.statusCode > 299)
        return std::nullopt;
    auto map = asJsonMap(response.data());
    if (!map)
        return std::nullopt;
    ServerProbeResult result;
    // The type must be read before the next statement moves the map away.
    result.serverType = detectServerType(optionalText(*map, "ProductName"), optionalText(*map, "Version"));
    result.info = std::make_shared<const nlohmann::json>(std::move(*map));
    result.baseUrl = resolveProbeBaseUrl(QUrl(current));
    // Hosts alone are compared: a redirect to another port or scheme of the same host is not
    // recorded here.
    if (QUrl(current).host().compare(QUrl(address).host(), Qt::CaseInsensitive) != 0)
        result.redirectedFrom = address;
    return result;
}

// The parameters are taken by value because the coroutine outlives the call expression; its shared
// pointer keeps the client alive across each wait.
QCoro::Task<PathAttempt> probePath(std::shared_ptr<HttpClient> client, QString address, QString path)
{
    QString current = address + path;
    int followed = 0;
    HttpOutcome outcome = co_await client->fetchOutcome(probeRequest(current, address));
    // One path costs at most kMaxRedirects + 1 requests. `current` moves with each hop while
    // `address` stays the pinned base.
    while (outcome.response) {
        std::optional<QString> next = redirectTarget(*outcome.response, current, followed);
        if (!next)
            break;
        current = *next;
        ++followed;
        outcome = co_await client->fetchOutcome(probeRequest(current, address));
    }
    if (!outcome.response)
        co_return PathAttempt{std::nullopt, std::move(outcome.error->exception)};
    co_return PathAttempt{readAnswer(*outcome.response, current, address), std::nullopt};
}

} // namespace

QCoro::Task<std::optional<ServerProbeResult>> probeServerPublicInfo(std::shared_ptr<HttpClient> client, QString address)
{
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    std::optional<HttpClientException> lastError;
    for (const char *path : kProbePaths) {
        PathAttempt attempt = co_await probePath(client, address, QString::fromLatin1(path));
        if (attempt.result)
            co_return std::move(attempt.result);
        if (attempt.error)
            lastError = std::move(attempt.error);
    }
    // An error from an earlier path is thrown even if a later path answered with something
    // unusable.
    if (lastError)
        throw *lastError;
    co_return std::nullopt;
}

std::shared_ptr<HttpClient> createProbeClient(const QByteArray &pinnedCertificateSha256)
{
    BaseOptions options;
    options.connectTimeout = Milliseconds(10000);
    options.receiveTimeout = Milliseconds(15000);
    // Redirects are left to probePath, which checks each hop. The status rule below goes with
    // this: it accepts 3xx as a response, while 400 and above counts as a failure.
    options.followRedirects = false;
    options.validateStatus = [](int status) { return status < 400; };
    options.pinnedCertificateSha256 = pinnedCertificateSha256;
    auto client = HttpClient::create(options);
    configureServerDio(*client);
    return client;
}

QString resolveProbeBaseUrl(const QUrl &finalUrl)
{
    static const QString suffix = QStringLiteral("/System/Info/Public");
    QString path = finalUrl.path(QUrl::FullyEncoded);
    if (path.toLower().endsWith(suffix.toLower()))
        path.chop(suffix.size());
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return finalUrl.scheme() + QStringLiteral("://") + finalUrl.authority(QUrl::FullyEncoded) + path;
}

bool isUntrustedCertificate(const HttpClientException &error)
{
    static const QString marker = QStringLiteral("CERTIFICATE_VERIFY_FAILED");
    // The marker is searched for in the texts as well, for certificate failures that come with
    // another kind.
    return error.kind() == HttpClientException::Kind::badCertificate || error.underlyingError().contains(marker)
        || error.message().contains(marker);
}

} // namespace tarvo
