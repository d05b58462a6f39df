#include "data/services/achievements_plugin_routes.h"

#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <cmath>

Q_LOGGING_CATEGORY(lcAchievements, "tarvotv.achievements")

namespace tarvo {

namespace plugin_route {

QString root() { return QStringLiteral("/Plugins/Plaudex/"); }

std::optional<QString> segmentOf(const QString &id)
{
    try {
        return api::segment(id);
    } catch (const ArgumentError &error) {
        qCDebug(lcAchievements).noquote() << "[AchievementsService] refused an id:" << error.what();
        return std::nullopt;
    }
}

QString textOf(const Json *value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

std::optional<QString> nonEmptyText(const Json &object, const char *key)
{
    const Json *value = jsonread::find(object, key);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

QCoro::Task<std::optional<Json>> pluginGet(std::shared_ptr<PluginHttp> http, QString base, QString token, QString route,
                                           Query query)
{
    std::optional<Json> answer;
    try {
        Json body = co_await http->get(base, root() + route, std::move(query), token);
        if (!body.is_null())
            answer = std::move(body);
        else
            qCDebug(lcAchievements).noquote() << "[AchievementsService]" << route << "answered without a body";
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (httpFailureStatus(error) != 404)
            qCWarning(lcAchievements).noquote() << "[AchievementsService]" << route << "failed:" << failureReason(error);
    }
    co_return answer;
}

QCoro::Task<std::optional<Json>> getMap(Target t, QString route, Query query)
{
    std::optional<Json> answer = co_await pluginGet(t.http, t.base, t.token, std::move(route), std::move(query));
    if (answer && !answer->is_object())
        answer.reset();
    co_return answer;
}

QCoro::Task<std::vector<Json>> getList(Target t, QString route, Query query)
{
    const std::optional<Json> answer = co_await pluginGet(t.http, t.base, t.token, std::move(route), std::move(query));
    std::vector<Json> out;
    if (answer && answer->is_array()) {
        for (const Json &element : *answer) {
            if (element.is_object())
                out.push_back(element);
        }
    }
    co_return out;
}

Query param(const QString &key, const QString &value)
{
    Query query;
    query.append({key, value});
    return query;
}

Query params(const QString &key1, const QString &value1, const QString &key2, const QString &value2)
{
    Query query = param(key1, value1);
    query.append({key2, value2});
    return query;
}

QCoro::Task<Written> pluginWrite(Target t, QByteArray method, QString route, int refusedStatus,
                                                      Json body, Query query, std::optional<FilePart> file)
{
    Written written;
    try {
        Json answer;
        if (file)
            answer = co_await t.http->postFile(t.base, root() + route, file->bytes, file->fileName, file->contentType,
                                               t.token);
        else
            answer = co_await t.http->send(method, t.base, root() + route, std::move(query), std::move(body), t.token);
        if (answer.is_object())
            written.data = std::move(answer);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (httpFailureStatus(error) == refusedStatus) {
            written.refused = true;
            written.message = pluginFailureMessage(error);
        } else {
            qCWarning(lcAchievements).noquote() << "[AchievementsService]" << route << "failed:" << failureReason(error);
        }
    }
    co_return written;
}

} // namespace plugin_route

AchievementsPluginRoutes::AchievementsPluginRoutes(std::function<QByteArray()> certificatePin,
                                                   std::chrono::seconds connectTimeout,
                                                   std::chrono::seconds receiveTimeout)
    : m_certificatePin(std::move(certificatePin)), m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout)
{
}

AchievementsPluginRoutes::~AchievementsPluginRoutes() = default;

std::shared_ptr<PluginHttp> AchievementsPluginRoutes::http(const MediaServerClient &client)
{
    const QByteArray pin = m_certificatePin ? m_certificatePin() : QByteArray();
    if (!m_http || pin != m_httpPin) {
        if (m_http)
            m_http->close();
        m_http = std::make_shared<PluginHttp>(client.deviceInfo(), m_connectTimeout, m_receiveTimeout, pin);
        m_httpPin = pin;
    }
    return m_http;
}

std::optional<plugin_route::Target> AchievementsPluginRoutes::of(const std::shared_ptr<MediaServerClient> &client)
{
    if (m_closed || !client)
        return std::nullopt;
    const std::optional<QString> token = client->accessToken();
    if (!token || token->isEmpty())
        return std::nullopt;
    QString base = client->baseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return plugin_route::Target{http(*client), base, *token, client->userId().value_or(QString()),
                                client->deviceInfo().deviceId};
}

std::optional<plugin_route::Target> AchievementsPluginRoutes::ofUser(const std::shared_ptr<MediaServerClient> &client)
{
    std::optional<plugin_route::Target> t = of(client);
    if (t && !plugin_route::segmentOf(t->userId))
        t.reset();
    return t;
}

void AchievementsPluginRoutes::close()
{
    m_closed = true;
    if (m_http)
        m_http->close();
}

} // namespace tarvo
