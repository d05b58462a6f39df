/*
 * Reads and writes a collection's play order over the plugin's HTTP interface, using the media
 * server client only for the base address, the access token and the device information. Both calls
 * follow one path: copy what the request needs, give up without a token, await the request, and
 * turn a std::exception into an empty or false result with a debug line.
 */
#include "data/viewmodels/collection_order_client.h"

#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"
#include "server_core/api_support.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// The id goes through api::segment() because it becomes one segment of the path.
QString orderPath(const QString &collectionId)
{
    return QStringLiteral("/Velkora/Collections/") + api::segment(collectionId) + QStringLiteral("/Order");
}

} // namespace

// The client parameter has been moved from by the time m_http is built, so deviceInfo() is read
// through m_client. This relies on m_client being declared before m_http.
CollectionOrderClient::CollectionOrderClient(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256)
    : m_client(std::move(client))
    , m_http(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::seconds(10), std::chrono::seconds(30),
                                          std::move(pinnedCertificateSha256)))
{
}

CollectionOrderClient::~CollectionOrderClient() { m_http->close(); }

QCoro::Task<std::optional<QStringList>> CollectionOrderClient::fetch(QString collectionId)
{
    // Everything needed after the suspension is copied into the coroutine first, so the code after
    // co_await does not touch this, and the request keeps its PluginHttp even if this object is
    // destroyed meanwhile.
    const std::shared_ptr<PluginHttp> http = m_http;
    const std::optional<QString> token = m_client->accessToken();
    const QString base = m_client->baseUrl();
    if (!token || token->isEmpty())
        co_return std::nullopt;
    try {
        PluginHttp::Query query;
        const nlohmann::json answer = co_await http->get(base, orderPath(collectionId), std::move(query), *token);
        if (!answer.is_array())
            co_return std::nullopt;
        QStringList ids;
        // Entries that are not strings are skipped rather than failing the whole list: ["a", 5,
        // "b"] gives a, b. An empty array gives an empty list, which differs from none.
        for (const nlohmann::json &id : answer)
            if (id.is_string())
                ids.append(QString::fromStdString(id.get<std::string>()));
        co_return ids;
    } catch (const std::exception &error) {
        qCDebug(lcRepositories) << "collection order unavailable:" << error.what();
        co_return std::nullopt;
    }
}

QCoro::Task<bool> CollectionOrderClient::save(QString collectionId, QStringList ids)
{
    const std::shared_ptr<PluginHttp> http = m_http;
    const std::optional<QString> token = m_client->accessToken();
    const QString base = m_client->baseUrl();
    if (!token || token->isEmpty())
        co_return false;
    // Starting from an explicit array makes an empty id list go out as [] and not as null.
    nlohmann::json body = nlohmann::json::array();
    for (const QString &id : ids)
        body.push_back(id.toStdString());
    try {
        const int status = co_await http->postJson(base, orderPath(collectionId), std::move(body), *token);
        co_return status == 200 || status == 204;
    } catch (const std::exception &error) {
        qCDebug(lcRepositories) << "collection order not saved:" << error.what();
        co_return false;
    }
}

} // namespace tarvo
