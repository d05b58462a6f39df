/*
 * Reads three optional item routes of the companion plugin and turns each reply into a plain value
 * or none. Each method builds its path, sends it through signedInGet, which adds the access token,
 * and then checks the shape of the reply before using it. Exceptions from the request pass through
 * signedInGet and end in the method's own catch, where they are logged, so callers see a missing
 * plugin as none.
 */
#include "data/repositories/companion_plugin_items.h"

#include "auth/services/log_service.h"
#include "data/repositories/plugin_http.h"

#include "server_core/api_support.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <chrono>

namespace tarvo {

// The client must not be null, as its device info is read here. The certificate is copied into the
// first HTTP client and moved into the second. Members are built in the order of declaration, so
// m_http has to stay before m_ratingsHttp, or it would get the emptied array.
CompanionPluginItems::CompanionPluginItems(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256)
    : m_client(std::move(client))
    , m_http(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::seconds(10), std::chrono::seconds(30),
                                          pinnedCertificateSha256))
    , m_ratingsHttp(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::seconds(10), std::chrono::seconds(20),
                                                 std::move(pinnedCertificateSha256)))
{
}

CompanionPluginItems::~CompanionPluginItems() = default;

namespace {

// A GET of a plugin path for the signed-in user; none without an access token.
QCoro::Task<std::optional<Json>> signedInGet(std::shared_ptr<MediaServerClient> client, std::shared_ptr<PluginHttp> http,
                                             QString path, PluginHttp::Query query)
{
    // An absent and an empty token both end here, before a request is made.
    const std::optional<QString> token = client ? client->accessToken() : std::nullopt;
    if (!token || token->isEmpty())
        co_return std::nullopt;
    co_return co_await http->get(client->baseUrl(), path, std::move(query), *token);
}

} // namespace

QCoro::Task<std::optional<QStringList>> CompanionPluginItems::collectionOrder(QString collectionId)
{
    try {
        const QString path = QStringLiteral("/Velkora/Collections/") + api::segment(collectionId) + QStringLiteral("/Order");
        const std::optional<Json> answer = co_await signedInGet(m_client, m_http, path, {});
        // An empty list passes and gives an empty order, which is different from none.
        if (!answer || !answer->is_array())
            co_return std::nullopt;
        QStringList ids;
        for (const Json &element : *answer) {
            // Null elements are skipped and the rest keep their order: ["a", null, "b"] gives two
            // ids.
            if (!element.is_null())
                ids << jsonread::textForm(element);
        }
        co_return ids;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[PluginSyncService] fetchCustomCollectionOrder failed:" << redactedErrorText(error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Json>> CompanionPluginItems::similarItems(QString itemId, int limit)
{
    try {
        PluginHttp::Query query;
        query.append({QStringLiteral("limit"), QString::number(limit)});
        // The user id is optional: without one the request still goes out, just without that
        // parameter.
        if (const std::optional<QString> user = m_client ? m_client->userId() : std::nullopt; user && !user->isEmpty())
            query.append({QStringLiteral("userId"), *user});
        const QString path = QStringLiteral("/Velkora/Items/") + api::segment(itemId) + QStringLiteral("/Similar");
        std::optional<Json> answer = co_await signedInGet(m_client, m_http, path, std::move(query));
        // Only the outer shape is checked, so the caller has to look for "Items" itself.
        if (!answer || !answer->is_object())
            co_return std::nullopt;
        co_return answer;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[PluginSyncService] fetchSimilarItems failed:" << redactedErrorText(error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QHash<QString, double>>> CompanionPluginItems::myUserRatings()
{
    try {
        const std::optional<Json> answer =
            co_await signedInGet(m_client, m_ratingsHttp, QStringLiteral("/Velkora/UserRatings/Mine"), {});
        if (!answer)
            co_return std::nullopt;
        // Anything but an object is treated like an object without "Items", so one test covers
        // both.
        const auto list = answer->is_object() ? answer->find("Items") : answer->end();
        if (list == answer->end() || !list->is_array())
            co_return std::nullopt;
        QHash<QString, double> ratings;
        for (const Json &entry : *list) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("ItemId");
            const auto rating = entry.find("Rating");
            // A broken entry costs only itself, not the whole list. A rating sent as text, such as
            // "8", is not a number and is skipped.
            if (id == entry.end() || id->is_null() || rating == entry.end() || !rating->is_number())
                continue;
            const QString itemId = jsonread::textForm(*id);
            // insert replaces, so when an item comes twice, with 7 and then 8.5, the map holds
            // 8.5.
            if (!itemId.isEmpty())
                ratings.insert(itemId, rating->get<double>());
        }
        co_return ratings;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[PluginSyncService] fetchMyUserRatings failed:" << redactedErrorText(error);
        co_return std::nullopt;
    }
}

} // namespace tarvo
