/*
 * Builds requests, checks decoded answers and sends a list of alternative requests until one
 * succeeds. The candidates functions expand one request into the ordered attempts,
 * requestWithFallback or its 404 variant puts them into a FallbackRun, and runFallback sends them
 * one after another while record decides between returning, moving on and throwing. Each run has
 * its own state, so runs in parallel share only the client.
 */
#include "api/admin_requests.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"

#include <QRegularExpression>

namespace tarvo::admin {

// nlohmann::json holds object keys sorted by name; a body whose fields must keep their insertion
// order needs the ordered_json overload.
RequestOptions jsonRequest(const QByteArray &method, const QString &path, const nlohmann::json &body, QueryParams query)
{
    RequestOptions options = api::request(method, path, std::move(query));
    options.setJsonBody(body);
    return options;
}

RequestOptions jsonRequest(const QByteArray &method, const QString &path, const nlohmann::ordered_json &body,
                           QueryParams query)
{
    RequestOptions options = api::request(method, path, std::move(query));
    options.setJsonBody(body);
    return options;
}

nlohmann::json objectAnswer(const nlohmann::json &body)
{
    jsonread::requireObject(body, "answer");
    return body;
}

nlohmann::json objectOrEmpty(const nlohmann::json &body)
{
    return body.is_object() ? body : nlohmann::json::object();
}

// One entry that is not an object fails the whole list, whereas tolerantList drops such an entry
// and keeps the rest.
QList<nlohmann::json> strictObjectList(const nlohmann::json &body)
{
    jsonread::requireArray(body, "answer");
    QList<nlohmann::json> out;
    for (const auto &entry : body)
        out << jsonread::requireObject(entry, "list entry");
    return out;
}

namespace {
QList<nlohmann::json> objectsOf(const nlohmann::json &array)
{
    QList<nlohmann::json> out;
    for (const auto &entry : array) {
        if (entry.is_object())
            out << entry;
    }
    return out;
}
} // namespace

QList<nlohmann::json> tolerantList(const nlohmann::json &body, const QStringList &containerKeys)
{
    if (body.is_array())
        return objectsOf(body);
    if (!body.is_object())
        return {};
    // The first key with a non-null value decides, even when that value is no array. With keys
    // Items and Results, {"Items": null, "Results": [{}]} gives one object, but {"Items": 5,
    // "Results": [{}]} gives none.
    for (const QString &key : containerKeys) {
        auto it = body.find(key.toStdString());
        if (it == body.end() || it->is_null())
            continue;
        return it->is_array() ? objectsOf(*it) : QList<nlohmann::json>();
    }
    return {};
}

namespace {

// Bookkeeping of one fallback run, kept off the coroutine frame.
struct FallbackRun {
    QList<RequestOptions> attempts;
    QList<int> movingStatuses;
    QString stateMessage;
    int next = 0;
    std::optional<HttpClientException> last;

    bool hasNext() const { return next < attempts.size(); }
    // Advances the position, so check hasNext first; an attempt is handed out once.
    RequestOptions take() { return attempts.at(next++); }

    // The answer when the attempt succeeded; nothing to go on; throws to stop.
    std::optional<HttpResponse> record(HttpOutcome outcome)
    {
        if (outcome.ok())
            return std::move(outcome.response);
        const HttpClientException &error = outcome.error->exception;
        const auto status = error.statusCode();
        // A failure without a status code has no answer to judge by, so it ends the run just like
        // a status outside the list, such as 500.
        if (!status || !movingStatuses.contains(*status))
            throw error;
        last = error;
        return std::nullopt;
    }

    [[noreturn]] void fail() const
    {
        // Reached when the attempts run out. No stored failure means that the list was empty from
        // the start.
        if (last)
            throw *last;
        throw StateError(stateMessage.toStdString());
    }
};

QCoro::Task<HttpResponse> runFallback(std::shared_ptr<HttpClient> http, std::shared_ptr<FallbackRun> run)
{
    while (run->hasNext()) {
        HttpOutcome outcome = co_await http->fetchOutcome(run->take());
        if (auto response = run->record(std::move(outcome)))
            co_return std::move(*response);
    }
    run->fail();
}

} // namespace

QCoro::Task<HttpResponse> requestWithFallback(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts,
                                              QString stateMessage)
{
    auto run = std::make_shared<FallbackRun>();
    run->attempts = std::move(attempts);
    run->movingStatuses = {404, 405, 501};
    run->stateMessage = std::move(stateMessage);
    return runFallback(std::move(http), std::move(run));
}

QCoro::Task<HttpResponse> requestWithNotFoundFallback(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts)
{
    auto run = std::make_shared<FallbackRun>();
    run->attempts = std::move(attempts);
    run->movingStatuses = {404};
    run->stateMessage = QStringLiteral("No plugin version form responded");
    return runFallback(std::move(http), std::move(run));
}

QCoro::Task<void> fallbackVoid(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts, QString stateMessage)
{
    co_await requestWithFallback(std::move(http), std::move(attempts), std::move(stateMessage));
}

QList<RequestOptions> candidates(const RequestOptions &request, const QStringList &paths)
{
    QList<RequestOptions> out;
    for (const QString &path : paths) {
        RequestOptions attempt = request;
        attempt.path = path;
        out << attempt;
    }
    return out;
}

QList<RequestOptions> candidates(const RequestOptions &request, const QStringList &paths, const QList<QByteArray> &methods)
{
    // The names are checked before anything is built, so a bad one throws even when paths is
    // empty. The comparison is case-sensitive: "post" is refused.
    for (const QByteArray &method : methods) {
        if (method != "GET" && method != "POST" && method != "PUT")
            throw ArgumentError("Unknown HTTP method: " + method.toStdString());
    }
    QList<RequestOptions> out;
    // Methods vary fastest: paths A, B with POST, PUT give A POST, A PUT, B POST, B PUT.
    for (const QString &path : paths) {
        for (const QByteArray &method : methods) {
            RequestOptions attempt = request;
            attempt.path = path;
            attempt.method = method;
            // A GET carries no body.
            if (method == "GET") {
                // Only this copy is stripped; a POST or PUT attempt built from the same request
                // keeps its body and header.
                attempt.body.reset();
                attempt.removeHeader("Content-Type");
            }
            out << attempt;
        }
    }
    return out;
}

QStringList versionCandidates(const QString &version)
{
    const QString trimmed = version.trimmed();
    QStringList out{trimmed.isEmpty() ? version : trimmed};
    static const QRegularExpression numeric(QStringLiteral("^\\d+(?:\\.\\d+){1,3}"));
    const auto match = numeric.match(trimmed);
    if (match.hasMatch() && match.captured(0) != out.first())
        out << match.captured(0);
    return out;
}

} // namespace tarvo::admin
