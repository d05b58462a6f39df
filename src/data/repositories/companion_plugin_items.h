#pragma once

// The companion plugin's item routes on the signed-in server: the order in
// which the user arranged a collection, the plugin's own similar items and
// the user's own ratings. All are optional extras: a missing plugin, an answer of the wrong shape and
// every failure give none.

#include "data/models/aggregated_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PluginHttp;

class CompanionPluginItems {
public:
    // pinnedCertificateSha256: the one self-signed certificate the user confirmed for this server.
    explicit CompanionPluginItems(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256 = {});
    ~CompanionPluginItems();
    CompanionPluginItems(const CompanionPluginItems &) = delete;
    CompanionPluginItems &operator=(const CompanionPluginItems &) = delete;

    // The collection's item ids in the user's order; none without a token,
    // for any answer that is not a list, and on failure.
    QCoro::Task<std::optional<QStringList>> collectionOrder(QString collectionId);
    // The plugin's answer with "Items" for items like this one; none when the
    // answer is not an object, without a token, and on failure.
    QCoro::Task<std::optional<Json>> similarItems(QString itemId, int limit);
    // The user's ratings by item id; none without a token, for an answer
    // without an "Items" list, and on failure.
    QCoro::Task<std::optional<QHash<QString, double>>> myUserRatings();

private:
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<PluginHttp> m_http;
    std::shared_ptr<PluginHttp> m_ratingsHttp; // its own, shorter receive time-out
};

} // namespace tarvo
