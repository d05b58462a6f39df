#pragma once

// The achievements plugin's routes (below "Plugins/Plaudex") as the
// achievements service and its parts reach them: the connection of the
// session's server (one PluginHttp, made again when the confirmed
// certificate changes), the target of a request, and the reads and writes
// that never raise (a failed read gives none, a failed write its refusal or
// nothing). UI thread only.

#include "data/repositories/plugin_http.h"

#include <server_core/api_support.h>

#include <QByteArray>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcAchievements)

namespace tarvo {

class MediaServerClient;

namespace plugin_route {

using Query = PluginHttp::Query;

// What a request of the signed-in user needs, copied before the first suspension.
struct Target {
    std::shared_ptr<PluginHttp> http;
    QString base;
    QString token;
    QString userId; // empty when the client has none
    QString deviceId;
    QString me() const { return QStringLiteral("users/") + api::segment(userId) + QLatin1Char('/'); }
};

// The plugin's root path.
QString root();

// One path segment of an outside id; none for an empty, "." or ".." id.
std::optional<QString> segmentOf(const QString &id);
QString textOf(const Json *value);
std::optional<QString> nonEmptyText(const Json &object, const char *key);

// A model read from an answer; none when the answer breaks the reader.
template <typename R, typename F>
std::optional<R> readSafely(F &&read)
{
    try {
        return read();
    } catch (const std::exception &error) {
        qCDebug(lcAchievements).noquote() << "[AchievementsService] unreadable answer:" << error.what();
        return std::nullopt;
    }
}

// GET of a plugin route: the decoded answer, none on any failure (a missing
// route, 404, silently).
QCoro::Task<std::optional<Json>> pluginGet(std::shared_ptr<PluginHttp> http, QString base, QString token, QString route,
                                           Query query);
QCoro::Task<std::optional<Json>> getMap(Target t, QString route, Query query = {});
QCoro::Task<std::vector<Json>> getList(Target t, QString route, Query query = {});
// GET of a plugin route whose map answer reads as R (its `fromJson`): none
// on any failure or an answer the reader refuses.
template <typename R>
QCoro::Task<std::optional<R>> getRecord(Target t, QString route, Query query = {})
{
    const std::optional<Json> answer = co_await getMap(std::move(t), std::move(route), std::move(query));
    if (!answer)
        co_return std::nullopt;
    co_return readSafely<R>([&answer] { return R::fromJson(*answer); });
}

// Query lists made outside any co_await expression: g++ 12 copies the array
// behind a braced list there into the coroutine frame and fails.
Query param(const QString &key, const QString &value);
Query params(const QString &key1, const QString &value1, const QString &key2, const QString &value2);

struct FilePart {
    QByteArray bytes;
    QString fileName;
    QString contentType;
};

// The outcome of one write: the answer map of a 2xx answer, or whether the
// plugin refused it with the caller's status and its "Message".
struct Written {
    std::optional<Json> data;
    bool refused = false;
    std::optional<QString> message;
};

QCoro::Task<Written> pluginWrite(Target t, QByteArray method, QString route, int refusedStatus, Json body, Query query,
                                 std::optional<FilePart> file = {});

} // namespace plugin_route

// The connection to the plugin of the session's server.
class AchievementsPluginRoutes {
public:
    AchievementsPluginRoutes(std::function<QByteArray()> certificatePin, std::chrono::seconds connectTimeout,
                             std::chrono::seconds receiveTimeout);
    ~AchievementsPluginRoutes();

    // None once closed, without a client or without its access token.
    std::optional<plugin_route::Target> of(const std::shared_ptr<MediaServerClient> &client);
    // A target with a user id, for the routes below users/<me>/.
    std::optional<plugin_route::Target> ofUser(const std::shared_ptr<MediaServerClient> &client);
    // Aborts the requests in flight; no target afterwards.
    void close();

private:
    std::shared_ptr<PluginHttp> http(const MediaServerClient &client);

    std::function<QByteArray()> m_certificatePin;
    std::chrono::seconds m_connectTimeout;
    std::chrono::seconds m_receiveTimeout;
    std::shared_ptr<PluginHttp> m_http;
    QByteArray m_httpPin;
    bool m_closed = false;
};

} // namespace tarvo
